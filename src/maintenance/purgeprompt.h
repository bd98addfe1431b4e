#pragma once

#include "maintenance/purge.h"

class FileSet;
class QWidget;

// The menu's purge of past tee times or restricted times: the question, the
// busy pointer, and the files that could not be purged named to the operator.
void purgePastRecordsAsking(QWidget* owner, FileSet& files, Purge::PastRecords kind);
