#pragma once

#include "data/fileerror.h"

#include <QString>
#include <optional>

// What a save answers: refused (a message and the box to go back to; nothing
// was written), failed in the files (`error`; `effects` tells what was written
// before the failure), or done with its `effects`. The rules and the words live
// in the core, so the screens and brindlee-admin show the same answer; a screen
// only reads its boxes into a form and shows what comes back.
template <typename Box> struct SaveRefusal
{
    QString message;
    Box box;
    // The box's title; empty means the usual "Attention".
    QString title = {};
};

// The effects of a save that changes nothing beyond what it wrote.
struct NoEffects
{
};

template <typename Box, typename Effects> struct [[nodiscard]] SaveAnswer
{
    std::optional<SaveRefusal<Box>> refusal;
    FileError error;
    Effects effects;

    bool isRefused() const { return refusal.has_value(); }
    bool isDone() const { return !refusal && !error; }

    static SaveAnswer refused(const QString& message, Box box, const QString& title = {})
    {
        SaveAnswer answer;
        answer.refusal = SaveRefusal<Box>{message, box, title};
        return answer;
    }
};
