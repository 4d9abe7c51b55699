#pragma once
// Items of a record by byte position, with CP932 fitting and L/R justification.
#include "app/Program.h"

namespace vok {

// Item i of a row as text (raw bytes decoded, blanks included).
QString itemText(const Program& p, const Bytes& row, int i);
// Item i of a row as bytes.
Bytes itemBytes(const Program& p, const Bytes& row, int i);
// Stores bytes into item i of row, fitted to the width without splitting a
// double-byte character and justified ("R" right, anything else left). The
// other bytes of the row are left exactly as they were.
void storeItemBytes(const Program& p, Bytes& row, int i, const Bytes& bytes);
// Justifies bytes into width, never splitting a double-byte character:
// right = true keeps the text's end, false its start; padded with blanks.
Bytes fitJustify(std::string_view bytes, int width, bool right);
// The same, appended to out (the whole-file passes: no text per cell).
void appendFitted(Bytes& out, std::string_view bytes, int width, bool right);

QString getItemC(Program& p, int i);         // current record's window row
QString getItem1(Program& p, int i);         // working record
QString getItemR(Program& p, int64_t n, int i);  // loads record n into the scratch row
void setItem(Program& p, const QString& text, int i);   // working record
void setItem1(Program& p, const QString& text, int i);  // scratch row
// Stores text into the current item of the current row, then dispREC.
void setItemFromEdit(Program& p, const QString& text);
void realignItems(Program& p, int n);   // shift items after n left by one
void insBlankItem(Program& p, int n);   // insert a blank item at n

}  // namespace vok
