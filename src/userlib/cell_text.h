#pragma once

#include <QString>

namespace qv::userlib {

// How a number format shows a cell's value.
enum class DateKind { None, Date, DateTime, Time };

// A number as a person reads it in a sheet: "12", "3.5", "-0.25", never "12.0" or "3.4999999".
QString NumberText(double value);

// A date serial number (days since the workbook's epoch, fraction = time of day) as displayed
// text: "2024/1/5", "2024/1/5 8:30", "8:30:15".
QString SerialDateText(double serial, DateKind kind, bool date1904);

// The kind of a built-in number format id, or of a custom format code.
DateKind BuiltinFormatKind(int numFmtId);
DateKind FormatCodeKind(const QString& code);

}  // namespace qv::userlib
