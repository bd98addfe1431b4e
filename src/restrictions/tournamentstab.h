#pragma once

#include "restrictions/eventtab.h"

// The "Tournaments" tab: up to four events on one date of the selected
// course, entered through Accept and stored by Save.
class TournamentsTab : public EventTab
{
    Q_OBJECT

public:
    TournamentsTab(ScreenWindow& screen, FileSet& files, QWidget* parent = nullptr);

    void accept() override;
    bool save() override;
    void watchTips(StatusTips& tips) override;

signals:
    // The date was saved; the Seasonal tab starts empty again.
    void saved();
};
