/*
 * Shows a dialog with one box, filled from the club name in the settings. OK, or Enter in the box,
 * writes the name through saveName, and the dialog closes only when that write succeeds. Cancel
 * closes it without writing. WA_DeleteOnClose makes the dialog delete itself once closed.
 */
#include "settings/clubnamedialog.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "settings/clubname.h"
#include "ui/controls.h"
#include "ui/keyfilter.h"
#include "ui/placement.h"
#include "ui/toolkit.h"

#include <QLineEdit>

ClubNameDialog::ClubNameDialog(FileSet& files, QWidget* parent) : QDialog(parent), m_files(files)
{
    setObjectName(QStringLiteral("cnm"));
    setWindowTitle(QStringLiteral("Club Name"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(0, 0, 5400, 1860).size());
    makeLabel(this, QStringLiteral("lblClubName"),
              QStringLiteral("Name of the golf club, as the main screen, reports and mail show it:"),
              twips(240, 180, 4920, 255));
    m_nameBox = new QLineEdit(this);
    m_nameBox->setObjectName(QStringLiteral("txtClubName"));
    m_nameBox->setGeometry(twips(240, 540, 4920, 315));
    // The box cannot take more characters than the record's club name holds.
    m_nameBox->setMaxLength(kClubNameLength);
    // The stored name is trimmed before display, so padding does not show in the box.
    m_nameBox->setText(trimBlanks(files.settings().clubName));
    // The one box of the dialog: Enter gives the name, as OK does.
    KeyFilter::install(m_nameBox, KeyMode::Capitals, KeyFilter::Enter::Accepts);
    QPushButton* okButton =
        makeButton(this, QStringLiteral("cmdOk"), QStringLiteral("&OK"), twips(2880, 1140, 1080, 375));
    okButton->setDefault(true);
    QPushButton* cancelButton = makeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"),
                                           twips(4080, 1140, 1080, 375));
    connect(okButton, &QPushButton::clicked, this, [this] {
        // When the write fails, the dialog stays open with the typed name, so OK can be pressed
        // again.
        if (saveName())
            accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool ClubNameDialog::saveName()
{
    if (const FileError error = saveClubName(m_files, m_nameBox->text())) {
        toolkit().warn(this, error.message());
        return false;
    }
    // saved is emitted only after a successful write, and before the OK handler closes the dialog.
    emit saved();
    return true;
}
