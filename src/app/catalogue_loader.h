#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <optional>

#include "course_catalogue.h"

namespace qv {

// Builds one catalogue menu's tree on a worker thread. Only one build runs at a time: a start
// during a build is folded into it, and causes one more build afterwards only when the check
// marks it asks for differ from the running build's.
class CatalogueLoader : public QObject {
    Q_OBJECT
public:
    CatalogueLoader(CatalogueKind kind, QObject* parent = nullptr);
    ~CatalogueLoader() override;

    void start(const ConnectionInfo& menuData, const ConnectionInfo& userData,
               const std::optional<CourseChoice>& current);
    bool running() const { return running_; }
    int buildsStarted() const { return builds_; }
    CatalogueKind kind() const { return kind_; }
    // Waits for a running build to end (shutdown and tests).
    void wait();

signals:
    void buildStarted();
    // Delivered on the loader's own (user-interface) thread.
    void built(const QList<qv::CatalogueNode>& tree);

private:
    struct Request {
        ConnectionInfo menu, user;
        std::optional<CourseChoice> current;
    };
    void launch(const Request& r);
    void onFinished(const QList<CatalogueNode>& tree);
    static bool sameMarks(const std::optional<CourseChoice>& a, const std::optional<CourseChoice>& b);

    CatalogueKind kind_;
    bool running_ = false;
    int builds_ = 0;
    Request runningRequest_;
    std::optional<Request> pending_;
    QPointer<QThread> thread_;
};

}  // namespace qv
