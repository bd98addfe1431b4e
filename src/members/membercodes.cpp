/*
 * Proposes a random free member code from the settings' three- or four-digit range, and checks
 * codes the operator types against the 100 to 32767 range and the codes in use.
 */
#include "members/membercodes.h"

#include "data/fileset.h"

#include <QRandomGenerator>
#include <vector>

CodeProposal proposeMemberCode(const FileSet& files, QRandomGenerator& random)
{
    const SettingsRecord& settings = files.settings();
    // Any other selection or digit count yields the default NotDrawn proposal.
    if (settings.codeSelection.selection() != CodeSelection::Drawn ||
        (settings.codeDigits != 3 && settings.codeDigits != 4))
        return {};
    const int low = settings.codeDigits == 3 ? 100 : 1000;
    const int high = settings.codeDigits == 3 ? 999 : 9999;
    // One flag per code of the range: with three digits, 900 flags, and code 150 sets flag 50;
    // codes outside the range are ignored.
    std::vector<bool> taken(static_cast<size_t>(high - low + 1), false);
    for (const CodeEntry& e : files.codeIndex()) {
        if (e.code >= low && e.code <= high)
            taken[static_cast<size_t>(e.code - low)] = true;
    }
    std::vector<qint16> free;
    for (int c = low; c <= high; ++c) {
        if (!taken[static_cast<size_t>(c - low)])
            free.push_back(static_cast<qint16>(c));
    }
    if (free.empty())
        return {CodeProposal::Outcome::NoneFree, 0};
    // bounded picks an index below the count of free codes, so each free code is equally likely.
    return {CodeProposal::Outcome::Proposed, free[random.bounded(static_cast<quint32>(free.size()))]};
}

QString noFreeCodeMessage()
{
    return QStringLiteral("Every member code of the random range is in use. Enter a code of 100 or over.");
}

CodeCheck checkMemberCode(const FileSet& files, qint32 code, qint16 ownCode)
{
    // Checked in order, so a code below 100 is TooSmall before any look-up.
    if (code < 100)
        return CodeCheck::TooSmall;
    if (code > 32767)
        return CodeCheck::TooLarge;
    // A code equal to ownCode passes without a look-up.
    if (code != ownCode && files.findMemberByCode(static_cast<qint16>(code)))
        return CodeCheck::InUse;
    return CodeCheck::Ok;
}

QString codeCheckMessage(CodeCheck check)
{
    switch (check) {
    case CodeCheck::TooSmall:
        return QStringLiteral("Number must be 100 or over");
    case CodeCheck::TooLarge:
        return QStringLiteral("Number must be 32767 or under");
    case CodeCheck::InUse:
        return QStringLiteral("Number in Use!");
    case CodeCheck::Ok:
        break;
    }
    return {};
}
