#include "members/membersave.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "members/membercodes.h"

#include <QRandomGenerator>

namespace {

// A box's text as the record takes it: leading blanks go, the record pads the rest.
QString withoutLeadingBlanks(const QString& typed)
{
    qsizetype start = 0;
    while (start < typed.size() && typed.at(start) == u' ')
        ++start;
    return typed.mid(start);
}

// The form's fields over a record; every other field stays as the record holds it.
void copyForm(const MemberForm& form, MemberRecord& member)
{
    member.lastName = withoutLeadingBlanks(form.lastName);
    member.firstName = withoutLeadingBlanks(form.firstName);
    member.street = withoutLeadingBlanks(form.street);
    member.cityState = withoutLeadingBlanks(form.cityState);
    member.postalCode = withoutLeadingBlanks(form.postalCode);
    member.cardNumber = withoutLeadingBlanks(form.cardNumber);
    member.phone1 = withoutLeadingBlanks(form.phone1);
    member.phone2 = withoutLeadingBlanks(form.phone2);
    member.email = form.email.trimmed();
    member.memberCode = static_cast<qint16>(numericValue(form.code));
    member.memberClass = static_cast<qint16>(std::max(0, form.memberClass));
}

MemberSaveAnswer refused(const QString& message, MemberBox box = MemberBox::None)
{
    return MemberSaveAnswer::refused(message, box);
}

MemberSaveAnswer failed(const FileError& error)
{
    MemberSaveAnswer answer;
    answer.error = error;
    return answer;
}

MemberSaveAnswer codeRefused(CodeCheck check)
{
    return refused(codeCheckMessage(check), MemberBox::Code);
}

MemberSaveAnswer addNewMember(FileSet& files, const MemberForm& form, const MemberTarget& target,
                              QRandomGenerator& random)
{
    MemberRecord member; // every field cleared
    copyForm(form, member);
    CodeCheck check = checkMemberCode(files, member.memberCode, 0);
    if (check == CodeCheck::InUse && target.proposedCode != 0 && member.memberCode == target.proposedCode) {
        // The code the program drew was given away at another workstation
        // since: another is drawn from the index as it stands now.
        const CodeProposal proposal = proposeMemberCode(files, random);
        if (proposal.outcome == CodeProposal::Outcome::NoneFree)
            return refused(noFreeCodeMessage(), MemberBox::Code);
        if (proposal.outcome == CodeProposal::Outcome::Proposed) {
            member.memberCode = proposal.code;
            check = CodeCheck::Ok;
        }
    }
    if (check != CodeCheck::Ok)
        return codeRefused(check);
    const FileSet::AddedMember added = files.addMember(member);
    if (added.error.code == FileError::Overflow)
        return refused(QStringLiteral("The member file is full; no member can be added."));
    if (added.error)
        return failed(added.error);
    if (added.codeInUse)
        return codeRefused(CodeCheck::InUse);
    MemberSaveAnswer answer;
    answer.effects = {added.recordNumber, member};
    return answer;
}

MemberSaveAnswer rewriteChosenMember(FileSet& files, const MemberForm& form, const MemberTarget& target)
{
    const FileSet::MemberSearch chosen = files.findMemberByCode(target.codeAsChosen);
    if (chosen.error)
        return failed(chosen.error);
    // Purged, or given another code at another workstation since it was chosen.
    if (!chosen)
        return refused(QStringLiteral("Member %1 is no longer in the member file. Choose the member again.")
                           .arg(target.codeAsChosen),
                       MemberBox::Lookup);
    MemberRecord member = chosen->record; // read afresh under the lock
    copyForm(form, member);
    if (const CodeCheck check = checkMemberCode(files, member.memberCode, target.codeAsChosen);
        check != CodeCheck::Ok)
        return codeRefused(check);
    if (const FileError error = files.rewriteMember(chosen->recordNumber, member))
        return failed(error);
    MemberSaveAnswer answer;
    answer.effects = {chosen->recordNumber, member};
    return answer;
}

} // namespace

MemberSaveAnswer saveMember(FileSet& files, const MemberForm& form, const MemberTarget& target,
                            QRandomGenerator& random)
{
    const bool editing = target.mode == MemberTarget::Mode::Edit;
    if (editing && target.codeAsChosen == 0)
        return refused(QStringLiteral("Choose a member from the list before saving."), MemberBox::Lookup);
    if (trimBlanks(form.lastName).isEmpty())
        return refused(QStringLiteral("Enter a Member Name!"));
    const qint32 code = numericValue(form.code);
    if (code == 0)
        return refused(QStringLiteral("Enter a Member Code!"));
    if (code < 100)
        return codeRefused(CodeCheck::TooSmall);
    if (code > 32767)
        return codeRefused(CodeCheck::TooLarge);

    // The code is checked here again, not only when its box is left: a save
    // by its key never leaves the box, and another workstation may have given
    // the code away since. Check and write hold the member file's lock.
    RecordFile::Lock lock(files.memberFile());
    if (lock.error())
        return failed(lock.error());
    if (const FileError error = files.buildMemberIndexes())
        return failed(error);
    return editing ? rewriteChosenMember(files, form, target) : addNewMember(files, form, target, random);
}
