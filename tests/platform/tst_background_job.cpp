#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>

#include "platform/background_job.h"

using namespace qv;

// The job pattern every long task of the program follows: progress while it runs, failed() then
// finished(), a stop the body sees, and a wait that leaves nothing running or still to come.
class TestBackgroundJob : public QObject {
    Q_OBJECT
private slots:
    void reportsProgressInOrderThenFinishes() {
        BackgroundJob job;
        QSignalSpy progress(&job, &BackgroundJob::progress);
        QSignalSpy finished(&job, &BackgroundJob::finished);
        QSignalSpy failed(&job, &BackgroundJob::failed);
        Qt::HANDLE bodyThread = nullptr;
        QVERIFY(job.start([&](const JobControl& c) {
            bodyThread = QThread::currentThreadId();
            for (int i = 1; i <= 5; ++i) c.progress(i, 5);
            return QString();
        }));
        QVERIFY(job.isRunning());
        QVERIFY(finished.wait(5000));
        QVERIFY(bodyThread != QThread::currentThreadId());
        QCOMPARE(progress.size(), 5);
        for (int i = 0; i < 5; ++i) QCOMPARE(progress.at(i).at(0).toInt(), i + 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(failed.size(), 0);
        QVERIFY(!job.isRunning());
    }

    void failureAndExceptionAreReportedBeforeFinished_data() {
        QTest::addColumn<bool>("throws");
        QTest::newRow("message") << false;
        QTest::newRow("exception") << true;
    }
    void failureAndExceptionAreReportedBeforeFinished() {
        QFETCH(bool, throws);
        BackgroundJob job;
        QStringList order;
        connect(&job, &BackgroundJob::failed, this, [&](const QString& m) { order << "failed:" + m; });
        connect(&job, &BackgroundJob::finished, this, [&](bool) { order << "finished"; });
        job.start([throws](const JobControl&) -> QString {
            if (throws) throw std::runtime_error("磁盘已满");
            return QStringLiteral("磁盘已满");
        });
        QTRY_COMPARE(order.size(), 2);
        QCOMPARE(order, (QStringList{"failed:磁盘已满", "finished"}));
    }

    void stopIsSeenByTheBodyAndWaitForDoneDeliversAtOnce() {
        BackgroundJob job;
        QSignalSpy finished(&job, &BackgroundJob::finished);
        QSignalSpy progress(&job, &BackgroundJob::progress);
        std::atomic<int> steps{0};
        std::atomic<bool> running{false};
        job.start([&](const JobControl& c) {
            running = true;
            while (!c.stopRequested()) {
                c.progress(++steps, 0);
                QThread::msleep(1);
            }
            return QString();
        });
        QTRY_VERIFY(running.load());
        // A second job cannot start over a running one.
        QVERIFY(!job.start([](const JobControl&) { return QString(); }));
        job.waitForDone();
        QVERIFY(!job.isRunning());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        // Reports queued before the wait never arrive after it.
        const int seen = progress.size();
        QCoreApplication::processEvents();
        QCOMPARE(progress.size(), seen);
        QCOMPARE(finished.size(), 1);
    }

    void aJobCanFollowAnotherAndDestroyingAJobJoinsIt() {
        BackgroundJob job;
        QSignalSpy finished(&job, &BackgroundJob::finished);
        job.start([](const JobControl&) { return QString(); });
        QVERIFY(finished.wait(5000));
        QVERIFY(job.start([](const JobControl&) { return QString(); }));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.size(), 2);

        std::atomic<bool> ended{false};
        {
            BackgroundJob owned;
            owned.start([&](const JobControl& c) {
                while (!c.stopRequested()) QThread::msleep(1);
                ended = true;
                return QString();
            });
        }
        QVERIFY(ended.load());
    }
};

QTEST_GUILESS_MAIN(TestBackgroundJob)
#include "tst_background_job.moc"
