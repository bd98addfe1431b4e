#pragma once

#include "data/saveanswer.h"

#include <QString>
#include <array>
#include <optional>

class FileSet;
struct CourseSettings;
struct SettingsRecord;

// The booking rules of one course as the tee-time defaults screen holds them:
// box texts as typed and check boxes.
struct CourseDefaultsForm
{
    QString minLeadDays;
    QString maxLeadDays;
    QString teeInterval;
    QString guestNumber; // one value for both courses
    QString twosomesAm;
    QString twosomesPm;
    QString cartsAvailable;
    QString startTime;
    QString endTime;
    bool alternateGuests = false;
    bool namesInFoursome = false;
    bool allowSingleWithThree = false;
    bool showRandomSorted = false;
    bool allowTwosomes = false;
    bool allowCarts = false;
    std::array<bool, 7> randomDays{}; // Sunday..Saturday
};

// The interval a course without one gets, on the screen and in the file.
inline constexpr float kDefaultTeeInterval = 7.5f;
// The hours a course without a start time gets: 06:00 to 17:59.
inline constexpr qint16 kDefaultStartTime = 360;
inline constexpr qint16 kDefaultDayLength = 719;
// Intervals the tee sheet can be built with, in minutes.
inline constexpr double kShortestTeeInterval = 1;
inline constexpr double kLongestTeeInterval = 1440;

// The form of a course's stored rules: numbers other than 0 in their boxes,
// times as HH:MM, an interval of 0 or less as 7.5.
CourseDefaultsForm courseDefaultsOf(const SettingsRecord& settings, int course);

// What the screen says of a course's first tee time: the time, and why it is
// not the start typed when the interval moves it.
QString firstTeeTimeText(const CourseSettings& course);

// The boxes a refusal sends the user back to.
enum class CourseDefaultsBox {
    MinLeadDays,
    MaxLeadDays,
    TeeInterval,
    GuestNumber,
    TwosomesAm,
    TwosomesPm,
    CartsAvailable,
    StartTime,
    EndTime,
};

// What a box refuses when it is left or saved with a text it cannot take.
QString timeEntryRefusal();
QString numberEntryRefusal();
QString intervalEntryRefusal();

// The save writes the course's rules and nothing else the screen must follow.
using CourseDefaultsSave = SaveAnswer<CourseDefaultsBox, NoEffects>;

// Writes the course's rules and the guest entry number, fresh under the
// settings file's lock so that what other workstations wrote meanwhile stays.
// An unset start time gives 06:00 to 17:59; an interval of 0 or less 7.5.
CourseDefaultsSave saveCourseDefaults(FileSet& files, int course, const CourseDefaultsForm& form);
