#pragma once

#include <QString>
#include <array>
#include <vector>

// A club's program folder with years of data: what the benchmark measures on,
// and what a new user can try the program on (brindlee-admin demo). The records
// are encoded by the program's own codec from the same fields a booking, a
// member, a tournament or a league series would fill, and the files are opened
// and created by FileSet; only the write path differs: records go to disk in
// large buffered chunks instead of one flushed write each.
//
// Everything follows from the seed, so two runs with the same options write
// byte-identical folders.
struct ClubDataOptions
{
    quint32 seed = 20170318;
    int firstYear = 2017;
    int years = 10;
    // Each season opens on this day of its year and lasts `playingDays`.
    int openingMonth = 3;
    int openingDay = 20;
    int members = 1500;    // besides the guest member
    int playingDays = 250; // per season, consecutive days from the opening day
    int minBookings = 40;  // active bookings per course and day, before event times are taken out
    int maxBookings = 90;
};

// What was written for one day, to check what the program reads back.
struct PlayingDay
{
    qint32 day = 0;
    std::array<int, 2> active{};    // active bookings per course
    std::array<int, 2> cancelled{}; // cancelled bookings per course
    std::array<bool, 2> event{};    // the course's restricted-time file has a record of the day
};

struct ClubDataSummary
{
    qint64 members = 0;                 // records of the member file, the guest member included
    std::array<qint64, 2> bookings{};   // records of each booking file, cancelled ones included
    std::array<qint64, 2> cancelled{};  // of those, cancelled
    std::array<qint64, 2> eventDays{};  // records of each restricted-time file
    std::vector<PlayingDay> lastSeason; // the last season, in date order
    std::vector<qint16> memberCodes;    // every member's code, in file order (the guest's first)
    qint64 bytes = 0;                   // the data files together
};

// Writes the club into `folder` (an empty directory; it becomes the program
// folder, with the data files in it too). Returns an error text, empty on success.
QString writeClubData(const QString& folder, const ClubDataOptions& options, ClubDataSummary& summary);
