#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A printed report read back from its PDF file with poppler's tools, as a
// person would read the paper: the text of each page in fixed columns, where
// each word stands, and the fonts of a page.
namespace PdfFile {

// The pages' text, one string per page, columns kept for a fixed-pitch font
// of `pitch` points (12-point Liberation Mono and its kind: 7.2).
QStringList pages(const QString& path, double pitch = 7.2);
// The lines of one page (1 = first), trailing blanks removed.
QStringList lines(const QString& path, int page, double pitch = 7.2);

struct Word
{
    int page = 0;
    // The line the word stands on, in units of a sixtieth of the page height.
    int line = 0;
    double left = 0;
    QString text;
};
std::vector<Word> words(const QString& path);

// The names of the fonts used on one page.
QStringList fonts(const QString& path, int page);

} // namespace PdfFile
