#pragma once

#include <QByteArray>

#include "app/repetition_rule.h"

namespace qv::data {
class Query;
}

namespace qv::lesson {

// A lesson's work table as the list a browse page steps through: the current row, the moves and
// the current row's clips. The word and the sentence lessons are both one.
class LessonCursor {
public:
    virtual ~LessonCursor() = default;

    virtual data::Query& work() const = 0;
    virtual bool hasRows() const = 0;
    virtual int recNo() const = 0;
    virtual int count() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual QByteArray clip(ClipKind kind) const = 0;

    bool atLast() const { return recNo() >= count(); }
    // The step-button rule: "previous" from the second row on, "next" on the first row or before
    // the last.
    bool canPrior() const { return recNo() > 1; }
    bool canNext() const { return recNo() <= 1 || recNo() < count(); }
};

}  // namespace qv::lesson
