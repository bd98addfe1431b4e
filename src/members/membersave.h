#pragma once

#include "data/records.h"
#include "data/saveanswer.h"

#include <QString>

class FileSet;
class QRandomGenerator;

// The membership screen's boxes as typed.
struct MemberForm
{
    QString code; // the code box
    QString lastName;
    QString firstName;
    QString street;
    QString cityState;
    QString postalCode;
    QString cardNumber;
    QString phone1;
    QString phone2;
    QString email;
    int memberClass = 0; // the class list's position
};

// Which member a save writes.
struct MemberTarget
{
    enum class Mode { Add, Edit };
    Mode mode = Mode::Add;
    // Add: the code the program drew for the form; taken meanwhile at another
    // workstation, it is drawn again. A typed code is the operator's.
    qint16 proposedCode = 0;
    // Edit: the code the member had when chosen from the list; 0 before a choice.
    qint16 codeAsChosen = 0;
};

// The boxes a refusal sends the user back to; None leaves the focus where it is.
enum class MemberBox { None, Code, Lookup };

struct MemberSaved
{
    qint32 recordNumber = 0;
    MemberRecord member; // as written
};
using MemberSaveAnswer = SaveAnswer<MemberBox, MemberSaved>;

// Saves the form: a new member appended, or the chosen member's record
// rewritten. The code is checked under the member file's lock against an
// index read afresh from the file, so a code another workstation gave away,
// added or changed meanwhile is "Number in Use!"; an edit reads the member's
// record afresh under the same lock and changes only the form's fields, so
// the reservations counted meanwhile by a booking elsewhere stay.
MemberSaveAnswer saveMember(FileSet& files, const MemberForm& form, const MemberTarget& target,
                            QRandomGenerator& random);
