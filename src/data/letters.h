#pragma once

#include <QString>

// The one-letter fields of the records ("Y"/"N", "R"/"I", "M"/"C", "A"/"M",
// status "C"). Each keeps the character exactly as read, so a record written
// back holds the byte it was read with, even a blank or zero byte a screen
// never saved. What a letter means is asked by name, never by comparing it.
class RecordLetter
{
public:
    QString text; // as stored: one character

protected:
    bool is(char16_t letter) const { return !text.isEmpty() && text.at(0) == QChar(letter); }
};

// "Y" or "N". A file whose screen was never saved holds neither, which is why
// a reader asks for the answer it tests for.
class YesNo : public RecordLetter
{
public:
    bool isYes() const { return is(u'Y'); }
    bool isNo() const { return is(u'N'); }
    void set(bool yes) { text = yes ? QStringLiteral("Y") : QStringLiteral("N"); }
};

// How a weekday's bookings are ordered on the sheet: "R" random (re-timed),
// "I" in the order of their times.
class DayOrder : public RecordLetter
{
public:
    bool isRandom() const { return is(u'R'); }
    bool isByTime() const { return is(u'I'); }
    void set(bool random) { text = random ? QStringLiteral("R") : QStringLiteral("I"); }
};

enum class EntryMode {
    Unset,    // a new club: the program defaults were never saved
    Member,   // "M": members book their own times at a terminal
    Operator, // "C": staff book for everybody
};

class EntryModeLetter : public RecordLetter
{
public:
    EntryMode mode() const
    {
        return is(u'M') ? EntryMode::Member : is(u'C') ? EntryMode::Operator : EntryMode::Unset;
    }
    bool isMember() const { return mode() == EntryMode::Member; }
    void set(EntryMode mode)
    {
        text = mode == EntryMode::Member     ? QStringLiteral("M")
               : mode == EntryMode::Operator ? QStringLiteral("C")
                                             : QString();
    }
};

enum class CodeSelection {
    Unset,
    Drawn, // "A": member codes drawn at random
    Typed, // "M": typed by the operator
};

class CodeSelectionLetter : public RecordLetter
{
public:
    CodeSelection selection() const
    {
        return is(u'A') ? CodeSelection::Drawn : is(u'M') ? CodeSelection::Typed : CodeSelection::Unset;
    }
    void set(CodeSelection selection)
    {
        text = selection == CodeSelection::Drawn   ? QStringLiteral("A")
               : selection == CodeSelection::Typed ? QStringLiteral("M")
                                                   : QString();
    }
};

// A booking's status: blank while active, "C" once cancelled.
class BookingStatus : public RecordLetter
{
public:
    bool isCancelled() const { return is(u'C'); }
    // Blank (or the zero byte of a field never written) is active, "C" is
    // cancelled; any other letter is a damaged record.
    bool isKnown() const { return isCancelled() || text.isEmpty() || is(u' ') || is(u'\0'); }
    void setCancelled(bool cancelled) { text = cancelled ? QStringLiteral("C") : QString(); }
};
