// Helper process for the shared-folder member tests: one workstation's desk.
// Opens the club in FOLDER, waits until the file GO appears, then does each
// step of its command line in turn, through the program's own core, printing
// one line per step:
//   change OLD NEW   the membership screen's save of the member chosen by
//                    code OLD with the code box changed to NEW
//   add CODE NAME    the membership screen's save of a new member with a
//                    typed code
//   book CODE        an operator's booking of a foursome for member CODE at
//                    the next time from 07:00 on July 14, 2012 and the days after
//   edits CODE N     N saves of member CODE's data, the street changed each time
//   bookings CODE N  N bookings for member CODE, as "book" does
// A save prints "saved" or its refusal; a booking prints "booked" or its
// message.
#include "data/conventions.h"
#include "data/fileset.h"
#include "data/randomsource.h"
#include "members/membersave.h"
#include "teesheet/booking.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace {

class Desk
{
public:
    explicit Desk(FileSet& files) : m_files(files) {}

    // The form of a member as the screen shows it once chosen.
    std::optional<MemberForm> formOf(qint16 code)
    {
        if (m_files.refreshMembers())
            return std::nullopt;
        const FileSet::MemberSearch found = m_files.findMemberByCode(code);
        if (!found)
            return std::nullopt;
        const MemberRecord& m = found->record;
        return MemberForm{QString::number(m.memberCode),
                          m.lastName.trimmed(),
                          m.firstName.trimmed(),
                          m.street.trimmed(),
                          m.cityState.trimmed(),
                          m.postalCode.trimmed(),
                          m.cardNumber.trimmed(),
                          m.phone1.trimmed(),
                          m.phone2.trimmed(),
                          m.email.trimmed(),
                          m.memberClass};
    }

    QString change(qint16 code, const QString& newCode, const QString& street = QString())
    {
        std::optional<MemberForm> form = formOf(code);
        if (!form)
            return QStringLiteral("no member %1").arg(code);
        form->code = newCode;
        if (!street.isEmpty())
            form->street = street;
        MemberTarget target;
        target.mode = MemberTarget::Mode::Edit;
        target.codeAsChosen = code;
        return answer(saveMember(m_files, *form, target, randomSource()));
    }

    QString add(const QString& code, const QString& name)
    {
        MemberForm form;
        form.code = code;
        form.lastName = name;
        return answer(saveMember(m_files, form, MemberTarget{}, randomSource()));
    }

    QString book(qint16 code)
    {
        BookingRequest r;
        r.course = 1;
        // Sixty tee times a day, from 07:00, on July 14 and the days after.
        const QDate day = QDate(2012, 7, 14).addDays(m_booked / 60);
        r.day = makeDayNumber(day.year(), day.month(), day.day());
        r.rowSelected = true;
        r.time = static_cast<qint16>(420 + 8 * (m_booked % 60));
        ++m_booked;
        r.players = 4;
        r.memberCode = code;
        r.memberBoxCode = code;
        const BookingAnswer a = saveReservation(m_files, r);
        return a.written ? QStringLiteral("booked") : a.message;
    }

private:
    static QString answer(const MemberSaveAnswer& answer)
    {
        if (answer.isRefused())
            return answer.refusal->message;
        if (answer.error)
            return answer.error.message();
        return QStringLiteral("saved");
    }

    FileSet& m_files;
    int m_booked = 0;
};

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return 2;
    FileSet files;
    if (files.openFileSet(args.at(1)))
        return 1;
    while (!QFile::exists(args.at(2)))
        QThread::usleep(200);
    seedRandomSource(static_cast<quint32>(QCoreApplication::applicationPid()));
    Desk desk(files);
    for (qsizetype i = 3; i < args.size();) {
        const QString step = args.at(i);
        const qsizetype arguments = step == u"book" ? 1 : 2;
        if (i + arguments >= args.size())
            return 2;
        const QString first = args.at(i + 1);
        const QString second = arguments == 2 ? args.at(i + 2) : QString();
        const auto code = static_cast<qint16>(first.toInt());
        if (step == u"book") {
            say(desk.book(code));
        } else if (step == u"change") {
            say(desk.change(code, second));
        } else if (step == u"add") {
            say(desk.add(first, second));
        } else if (step == u"edits") {
            for (int n = 0; n < second.toInt(); ++n)
                say(desk.change(code, first, QStringLiteral("%1 MAIN ST").arg(n)));
        } else if (step == u"bookings") {
            for (int n = 0; n < second.toInt(); ++n)
                say(desk.book(code));
        } else {
            return 2;
        }
        i += 1 + arguments;
    }
    return 0;
}
