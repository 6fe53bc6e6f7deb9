#pragma once

#include <QString>

#include <optional>

// poppler's pdfinfo and pdftotext run on a PDF file, as a reader of the file would.
class PdfTools
{
public:
    // The page count pdfinfo reads; -1 when it cannot open the file.
    static int pages(const QString &path);
    // The text of pages first to last (0: to the end); nothing when pdftotext fails.
    static std::optional<QString> text(const QString &path, int first = 1, int last = 0);
};
