#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

// One entry of a PDF outline, in the order and nesting of a tree walk.
struct PdfOutlineItem
{
    QString title;
    int level = 0;     // nesting depth; an entry nests under the last one above its level
    int pageIndex = 0; // 0-based
    double top = 0.0;  // points above the bottom of the page
};

// Adds an outline (bookmarks) to the PDF held in `pdf`, which Qt cannot
// write itself; false with the reason when the PDF cannot be read or written.
bool addPdfOutline(QByteArray &pdf, const std::vector<PdfOutlineItem> &items, QString *error);
