#pragma once

#include <QString>
#include <optional>

class FileSet;
class QRandomGenerator;

// Member codes for new members: drawn at random from the range the settings
// name, or typed by the operator.
struct CodeProposal
{
    enum class Outcome { Proposed, NotDrawn, NoneFree };
    Outcome outcome = Outcome::NotDrawn;
    qint16 code = 0;
};

// Draws a free code uniformly from 100-999 or 1000-9999 when codes are drawn
// at random; every code of the range may already be taken, so this never loops.
CodeProposal proposeMemberCode(const FileSet& files, QRandomGenerator& random);
// What the operator is told when no code of the random range is free.
QString noFreeCodeMessage();

// Checks a code typed for a member. `ownCode` is the code the member had when
// chosen for editing (0 when adding); a code equal to it is never "in use".
enum class CodeCheck { Ok, TooSmall, TooLarge, InUse };
CodeCheck checkMemberCode(const FileSet& files, qint32 code, qint16 ownCode);
QString codeCheckMessage(CodeCheck check);
