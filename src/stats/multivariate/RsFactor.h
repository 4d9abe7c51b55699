#pragma once
// Factor analysis of records: the between-record rank correlation block of
// a results file read back as the correlation matrix of the records, the
// steps of the factor analysis run on it, and the report appended to that
// file with each record's label in its rows.
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

#include "app/Program.h"
#include "stats/Analysis.h"
#include "stats/ResultsLines.h"
#include "stats/multivariate/Matrix.h"

namespace vok {

// The block as read: n records, their correlation matrix (the values above
// the diagonal mirrored below it), the labels of the first record block,
// and the first and last record numbers as written ("00003"). error says
// why a file gives no matrix; nothing else is set then.
struct RsBlock {
  int n = 0;
  SquareMatrix R;
  std::vector<QString> labels;
  QString firstRecord, lastRecord;
  QString error;
};

// Most records the block may hold.
constexpr int kMaxRsRecords = 500;

// Reads the first between-record block of a results file's lines (CP932),
// reading no further than its end. Every entry starting "/記録" counts,
// also several on one line; the block ends at the first line after it that
// does not start with "/記録". The block must be square: every record
// compared with the same records, in the order of the record blocks.
RsBlock readRsBlock(ResultsLines& in);
// The same of the bytes of a results file.
RsBlock readRsBlock(std::string_view bytes);

// text in exactly width bytes of CP932: cut after width bytes, or padded
// with "_"; a double-byte character that would straddle the end becomes
// "_".
QString cLetter(int width, const QString& text);

// The matrix section: blocks of 8 columns, "X(000)" and the label before
// each row, every cell of the matrix as "0.000" in 10 characters.
QStringList rsMatrixSection(const RsBlock& b);

struct RsFactorRun {
  AnalysisEnd end = AnalysisEnd::Failed;
  RsBlock block;  // as read (its error when refused)
};

// The whole run on the results file at path: read and checked before
// anything is written, then the report appended (head, matrix section,
// eigenvalues, number of factors, communalities, loadings, AA'+D and
// residuals, varimax). No scores; the viewer keeps the progress text.
RsFactorRun rsFactorAnalysis(Program& p, const QString& path, const AnalysisHooks& hooks);

}  // namespace vok
