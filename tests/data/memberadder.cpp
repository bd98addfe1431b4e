// Helper process for the shared-folder member tests: opens the club in FOLDER,
// waits until the file GO appears, then adds COUNT members. With a CODE the
// members all ask for that typed code; with "drawn" each takes a code drawn at
// random and, when another workstation took it meanwhile, draws again. Prints
// one line per member: "added CODE" or "in use CODE".
#include "data/fileset.h"
#include "data/randomsource.h"
#include "members/membercodes.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5)
        return 2;
    FileSet files;
    if (files.openFileSet(args.at(1)))
        return 1;
    const int count = args.at(2).toInt();
    const bool drawn = args.at(3) == u"drawn";
    while (!QFile::exists(args.at(4)))
        QThread::usleep(200);
    seedRandomSource(static_cast<quint32>(QCoreApplication::applicationPid()));
    for (int i = 0; i < count; ++i) {
        MemberRecord member;
        member.lastName = QStringLiteral("RACER%1").arg(i);
        for (;;) {
            if (drawn) {
                if (files.refreshMembers())
                    return 1;
                const CodeProposal proposal = proposeMemberCode(files, randomSource());
                if (proposal.outcome != CodeProposal::Outcome::Proposed)
                    return 3;
                member.memberCode = proposal.code;
            } else {
                member.memberCode = static_cast<qint16>(args.at(3).toInt());
            }
            const FileSet::AddedMember added = files.addMember(member);
            if (added.error)
                return 1;
            if (added.codeInUse && drawn)
                continue; // drawn again, as the membership screen does
            std::printf("%s %d\n", added.codeInUse ? "in use" : "added", member.memberCode);
            break;
        }
        std::fflush(stdout);
    }
    return 0;
}
