/*
 * Writes a league, a series of weekly events, into a course's restriction file. saveLeague checks
 * the rounds and the date, then postLeague locks the file and, for an accepted new row, draws a
 * series number. postLeague writes the accepted grid rows to the start date and then walks week by
 * week, adding or updating the series' round in each later week's record. The walk stops at the
 * first conflict, full week or file error, and LeagueEffects tells what was written and where it
 * stopped. drawSeriesNumber scans every record's slot series and advances the course's counter in
 * the settings.
 */
#include "restrictions/leagues.h"

#include "data/conventions.h"
#include "data/fileset.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kDaysPerWeek = 7;
const QString kSeasonMark = QStringLiteral("Y");

// Turns a slot index into the std::array index type.
size_t at(int slot)
{
    return static_cast<size_t>(slot);
}

// The leading decimal number of a text, as the rounds box is read: blanks,
// a sign, digits and a decimal point; anything else ends it.
double leadingDecimal(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    bool point = false;
    while (i < text.size() && (text[i].isDigit() || (text[i] == u'.' && !point))) {
        point = point || text[i] == u'.';
        ++i;
    }
    bool ok = false;
    const double value = text.sliced(start, i - start).toString().toDouble(&ok);
    return ok ? value : 0;
}

// Nearest whole number, a half going to the even neighbour.
int roundHalfEven(double x)
{
    // Under the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(x));
}

bool conflictsWith(const EventSlot& entry, const RestrictionRecord& week, int slot)
{
    // An empty slot takes no time: its times count as 0 whatever it still holds.
    const EventSlot other = slotOf(week, slot);
    const qint16 start = other.isEmpty() ? qint16(0) : other.start;
    const qint16 end = other.isEmpty() ? qint16(0) : other.end;
    return timesConflict(entry.start, entry.end, start, end);
}

} // namespace

void SeriesInUse::add(qint16 number)
{
    // Numbers of 0 or below mean no series. highest counts every positive number, but only those
    // up to kLastSeriesNumber are marked taken.
    if (number <= 0)
        return;
    highest = std::max(highest, int(number));
    if (number <= kLastSeriesNumber)
        taken[static_cast<size_t>(number)] = true;
}

SeriesDraw nextSeriesNumber(qint16 counter, const SeriesInUse& inUse)
{
    // The next number follows both the counter and the highest one in use: counter 5 with 7 in use
    // gives 8. Past kLastSeriesNumber, the lowest free number from 1 is taken instead, and 0 means
    // none is free.
    int number = std::max(int(counter), inUse.highest) + 1;
    if (number < 1 || number > kLastSeriesNumber) {
        number = 0;
        for (int free = 1; free <= kLastSeriesNumber && number == 0; ++free) {
            if (!inUse.taken[static_cast<size_t>(free)])
                number = free;
        }
    }
    const auto drawn = static_cast<qint16>(number);
    // Once the drawn number reaches kLastSeriesNumber, the counter returns to 0.
    return {drawn, drawn >= kLastSeriesNumber ? qint16(0) : drawn};
}

FileError drawSeriesNumber(FileSet& files, int course, qint16& number)
{
    // number stays 0 on any failure.
    number = 0;
    RecordFile::Lock lock(files.restrictionFile(course));
    if (lock.error())
        return lock.error();
    SeriesInUse inUse;
    if (const FileError error =
            files.forEachRestriction(course, [&inUse](qint32, const RestrictionRecord& record) {
                // An emptied slot may still carry its number; an edit of that
                // series would fill it, so the number stays taken.
                for (const qint16 series : record.slotSeries)
                    inUse.add(series);
            }))
        return error;
    qint16 drawn = 0;
    const FileError error = files.updateSettings([&](SettingsRecord& settings) {
        qint16& counter = course == 2 ? settings.leagueCounter2 : settings.leagueCounter1;
        const SeriesDraw draw = nextSeriesNumber(counter, inUse);
        // With no number free, the counter is left as it was, and the caller returns an overflow
        // error that names the restriction file.
        if (draw.number == 0)
            return;
        counter = draw.counter;
        drawn = draw.number;
    });
    if (error)
        return error;
    if (drawn == 0)
        return FileError::other(FileError::Overflow, files.restrictionFile(course).path());
    number = drawn;
    return {};
}

bool timesConflict(qint16 start, qint16 end, qint16 slotStart, qint16 slotEnd)
{
    // Two events conflict when the entry's start or end falls inside the slot, ends included. An
    // entry from 800 to 900 meets a slot from 900 to 1000. An empty slot counts as 0 to 0, so any
    // entry with positive times misses it.
    return (start >= slotStart && slotEnd >= start) || (end >= slotStart && slotEnd >= end);
}

qint32 weekAfter(qint32 day)
{
    const int month = monthOf(day);
    // A day that is not positive, or has no valid month, has no week after it.
    if (day <= 0 || month < 1 || month > 12)
        return 0;
    // The date is rebuilt from the first of its month, so a day past the month's end rolls
    // forward. 28 December gives 4 January of the next year.
    const QDate date = QDate(yearOf(day), month, 1).addDays(dayOf(day) - 1).addDays(kDaysPerWeek);
    return makeDayNumber(date.year(), date.month(), date.day());
}

std::optional<int> laterWeeksOf(QStringView roundsText)
{
    const double rounds = leadingDecimal(roundsText);
    // Fewer than 2 rounds, or text that is not a number, means no rounds. Otherwise the later
    // weeks are rounds − 1 rounded to even, so "3" gives 2 and "3.5" gives 2.5, which rounds to 2.
    if (!(rounds >= 2))
        return std::nullopt;
    return roundHalfEven(rounds - 1);
}

WeekPosting postRound(RestrictionRecord& week, const std::optional<LeagueEntry>& entry)
{
    // A new series is refused if it conflicts with any slot; otherwise the first slot whose start
    // is not positive takes it.
    if (entry && entry->newSeries) {
        for (int slot = 0; slot < kEventSlots; ++slot) {
            if (conflictsWith(entry->event, week, slot))
                return WeekPosting::Conflict;
        }
        int free = -1;
        for (int slot = 0; slot < kEventSlots && free < 0; ++slot) {
            if (week.slotStart[at(slot)] <= 0)
                free = slot;
        }
        if (free < 0)
            return WeekPosting::Full;
        putSlot(week, free, entry->event);
    } else if (entry && entry->event.series != 0) {
        const qint16 series = entry->event.series;
        // An edit that empties the entry takes the rounds off and needs no free time.
        if (!entry->event.isEmpty()) {
            for (int slot = 0; slot < kEventSlots; ++slot) {
                if (week.slotSeries[at(slot)] != series && conflictsWith(entry->event, week, slot))
                    return WeekPosting::Conflict;
            }
        }
        for (int slot = 0; slot < kEventSlots; ++slot) {
            if (week.slotSeries[at(slot)] == series) {
                putSlot(week, slot, entry->event);
                break;
            }
        }
    }
    // With no entry, or series 0, only the season mark is set.
    week.seasonMark = kSeasonMark;
    return WeekPosting::Written;
}

LeagueSaveAnswer postLeague(FileSet& files, int course, const LeagueSave& save)
{
    LeagueSaveAnswer result;
    LeagueEffects& effects = result.effects;
    // Taken first: the series number is drawn from what the file holds and
    // must be in it before another workstation draws.
    RecordFile::Lock lock(files.restrictionFile(course));
    if ((result.error = lock.error()))
        return result;

    std::array<qint16, kEventSlots> newSeries{};
    std::optional<LeagueEntry> entry;
    // Rows count from 1, so 0, meaning none, becomes -1.
    const int newRow = save.newEntryRow - 1;
    const int selectedRow = save.selectedRow - 1;
    // An accepted, non-empty new row wins over a selected row; only it draws a number.
    if (newRow >= 0 && newRow < kEventSlots && save.grid[at(newRow)].accepted &&
        !eventSlotOf(save.grid[at(newRow)].cells).isEmpty()) {
        if ((result.error = drawSeriesNumber(files, course, effects.series)))
            return result;
        // Only the new row gets the drawn number when the grid is applied; the other rows get 0.
        newSeries[at(newRow)] = effects.series;
        LeagueEntry added{eventSlotOf(save.grid[at(newRow)].cells), true};
        added.event.series = effects.series;
        entry = added;
    } else if (selectedRow >= 0 && selectedRow < kEventSlots) {
        const EventGridRow& row = save.grid[at(selectedRow)];
        LeagueEntry edited{eventSlotOf(row.cells), false};
        // A selected row with no origin gets series 0, so the later weeks only receive the season
        // mark.
        edited.event.series = row.origin ? row.origin->series : qint16(0);
        entry = edited;
    }

    std::optional<FileSet::RestrictionOfDay> found;
    if ((result.error = files.findRestrictionOfDay(course, save.startDay, found)))
        return result;
    RestrictionRecord start = found ? found->record : RestrictionRecord{};
    // If the start date cannot take the accepted rows, nothing is written and no week is walked.
    if (!applyAcceptedRows(start, save.grid, newSeries)) {
        effects.stop = LeagueEffects::Stop::StartDateFull;
        effects.stopDay = save.startDay;
        return result;
    }
    start.day = save.startDay;
    start.seasonMark = kSeasonMark;
    if ((result.error = files.writeRestrictionOfDay(course, found, start)))
        return result;
    effects.startDateWritten = true;

    qint32 day = save.startDay;
    for (int week = 0; week < save.laterWeeks; ++week) {
        day = weekAfter(day);
        if (day <= 0)
            break; // a start date without a month has no weeks after it
        if ((result.error = files.findRestrictionOfDay(course, day, found)))
            return result;
        RestrictionRecord record;
        // A week's existing record is checked by postRound. A missing one is created, holding the
        // round only when the series is new, and is written without a check.
        if (found) {
            record = found->record;
        } else {
            // A week without a record gets one, holding a new series' round.
            record.day = day;
            if (entry && entry->newSeries)
                putSlot(record, 0, entry->event);
        }
        const WeekPosting posted = found ? postRound(record, entry) : WeekPosting::Written;
        // The weeks written before a stop remain in the file; stopDay tells the caller where it
        // stopped.
        if (posted != WeekPosting::Written) {
            effects.stop =
                posted == WeekPosting::Conflict ? LeagueEffects::Stop::Conflict : LeagueEffects::Stop::Full;
            effects.stopDay = day;
            return result;
        }
        record.seasonMark = kSeasonMark;
        if ((result.error = files.writeRestrictionOfDay(course, found, record)))
            return result;
        ++effects.weeksWritten;
    }
    return result;
}

LeagueSaveAnswer saveLeague(FileSet& files, int course, const LeagueForm& form)
{
    const std::optional<int> laterWeeks = laterWeeksOf(form.roundsText);
    // Rounds are checked before the date, so with both missing the rounds message is shown.
    if (!laterWeeks)
        return LeagueSaveAnswer::refused(QStringLiteral("Number of Rounds Missing"), LeagueBox::Rounds);
    const QString date = trimBlanks(form.dateText);
    const qint32 day = dateTextToDayNumber(date);
    // A date of three characters or fewer, or one that gives no day number, is refused.
    if (date.size() <= 3 || day <= 0)
        return LeagueSaveAnswer::refused(QStringLiteral("Enter Date!"), LeagueBox::Date,
                                         QStringLiteral("Attention!"));
    LeagueSave save;
    save.startDay = day;
    save.grid = form.grid;
    save.newEntryRow = form.newEntryRow;
    save.selectedRow = form.selectedRow;
    save.laterWeeks = *laterWeeks;
    return postLeague(files, course, save);
}

QString LeagueEffects::stopMessage() const
{
    switch (stop) {
    case Stop::None:
        break;
    case Stop::Conflict:
        return QStringLiteral("Time Conflict on Above Date");
    // Both kinds of full day share one message; Stop::None gives an empty text.
    case Stop::StartDateFull:
    case Stop::Full:
        return QStringLiteral("Exceeds Four-Tournament Limit on Above Date ");
    }
    return {};
}

QString LeagueEffects::stopTitle() const
{
    // The title is the stop day's date, and empty when nothing stopped.
    return stop == Stop::None ? QString() : dayNumberToDateText(stopDay);
}
