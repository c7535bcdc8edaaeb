#include "workbook.h"

#include <QFile>

#include "xls_workbook.h"
#include "xlsx_workbook.h"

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
    }
    return {};
}

QString WorkbookFileFilter() {
    return QStringLiteral("Excel 工作簿 (*.xls *.xlsx);;Excel 97-2003 工作簿 (*.xls);;Excel 工作簿 (*.xlsx)");
}

std::unique_ptr<Workbook> OpenWorkbook(const QString& path, WorkbookError& error,
                                       const WorkbookLimits& limits) {
    error = WorkbookError::None;
    QFile file(path);
    if (!file.exists()) {
        error = WorkbookError::Missing;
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
    // The extension decides, except that a zip package is always read as the newer format
    // (a workbook saved under the older extension still opens).
    if (zip || path.toUpper().endsWith(QLatin1String(".XLSX"))) {
        auto book = std::make_unique<XlsxWorkbook>(path, limits);
        if (book->open()) return book;
        error = book->error();
        return nullptr;
    }
    auto book = std::make_unique<XlsWorkbook>(path, limits);
    if (book->open()) return book;
    error = book->error();
    return nullptr;
}

}  // namespace qv::userlib
