#pragma once

#include "restrictions/eventtab.h"

// The "Seasonal" tab: one league entry on a start date, posted on the same
// weekday of the following weeks; or, from a clicked row, a change of all
// later rounds of its league. One entry is accepted per save.
class SeasonalTab : public EventTab
{
    Q_OBJECT

public:
    SeasonalTab(ScreenWindow& screen, FileSet& files, QWidget* parent = nullptr);

    void accept() override;
    bool save() override;
    void clearEntries() override;
    void watchTips(StatusTips& tips) override;

    bool acceptLock() const { return m_acceptLock; }
    int newEntryRow() const { return m_newEntryRow; }

protected:
    void forgetEdits() override;

private:
    QLineEdit* m_roundsBox = nullptr;
    bool m_acceptLock = false;
    int m_newEntryRow = 0;
};
