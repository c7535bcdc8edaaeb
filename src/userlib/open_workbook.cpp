#include <QFile>
#include <QFileInfo>

#include "platform/plugin_library.h"
#include "workbook.h"
#include "xls_workbook.h"
#include "xlsx_reader.h"

namespace qv::userlib {

QString WorkbookErrorText(WorkbookError error) {
    switch (error) {
        case WorkbookError::None:
            return {};
        case WorkbookError::Missing:
            return QStringLiteral("文件不存在，请重新选择！");
        case WorkbookError::NotWorkbook:
            return QStringLiteral("所选文件不是Excel工作簿，请重新选择！");
        case WorkbookError::Encrypted:
            return QStringLiteral("工作簿设有密码保护，请先在Excel中取消密码后再导入！");
        case WorkbookError::Damaged:
            return QStringLiteral("工作簿已损坏，无法读取！");
        case WorkbookError::TooLarge:
            return QStringLiteral("工作簿的数据太大，无法导入！");
        case WorkbookError::OldFormat:
            return QStringLiteral(
                "这是Excel 95或更早版本的工作簿，请在Excel中另存为“Excel 97-2003 工作簿”后再导入！");
        case WorkbookError::ReaderMissing: {
            QString why;
            XlsxLibrary(&why);
            return QStringLiteral("无法读取Excel 2007及以后版本的工作簿：%1").arg(why);
        }
    }
    return {};
}

QString WorkbookFileFilter() {
    return QStringLiteral("Excel 工作簿 (*.xls *.xlsx);;Excel 97-2003 工作簿 (*.xls);;Excel 工作簿 (*.xlsx)");
}

const XlsxReader* XlsxLibrary(QString* error) {
    static PluginLibrary library(QStringLiteral("quorvel_workbook.so"));
    const XlsxReader* reader = library.api<XlsxReader>();
    if (!reader && error) *error = library.error();
    return reader;
}

std::unique_ptr<Workbook> OpenWorkbook(const QString& path, WorkbookError& error,
                                       const WorkbookLimits& limits, const XlsxReader* xlsx) {
    error = WorkbookError::None;
    QFile file(path);
    if (!file.exists()) {
        error = WorkbookError::Missing;
        return nullptr;
    }
    // A pipe would hold the reader in open() for ever, a device would be read without end.
    if (!QFileInfo(path).isFile()) {
        error = WorkbookError::NotWorkbook;
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = WorkbookError::NotWorkbook;
        return nullptr;
    }
    const QByteArray head = file.read(8);
    file.close();
    const bool zip = head.startsWith("PK");
    const bool compound = head == QByteArray::fromHex("D0CF11E0A1B11AE1");
    if (!zip && !compound) {
        error = WorkbookError::NotWorkbook;
        return nullptr;
    }
    // The content decides, whatever the name says: a workbook saved under the other extension
    // still opens, and only a container that really holds an encrypted package is called locked.
    if (zip) {
        // The newer format's reader (with its zip library) is loaded at the first such workbook.
        QString why;
        if (!xlsx) xlsx = XlsxLibrary(&why);
        if (!xlsx) {
            qWarning("no .xlsx reader: %s", qUtf8Printable(why));
            error = WorkbookError::ReaderMissing;
            return nullptr;
        }
        return std::unique_ptr<Workbook>(xlsx->open(path, limits, &error));
    }
    auto book = std::make_unique<XlsWorkbook>(path, limits);
    if (book->open()) return book;
    error = book->error();
    return nullptr;
}

}  // namespace qv::userlib
