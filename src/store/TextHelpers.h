#pragma once
// Small shared text procedures.
#include <QString>
#include <QVariant>
#include <string_view>

namespace vok {

int tailByteKind(std::string_view s);  // -1, 0, 1 or 2
QString toHankaku(const QString& s);
QString toZenkaku(const QString& s);
QString kanaToHan(const QString& s);
QString kanaToZen(const QString& s);
QString lastNumber(const QString& s);
int lastNumberPos(const QString& s);
QString delChar(const QString& s, const QString& c);
int rinstr(const QString& s, const QString& sub);
int rinstrFrom(const QString& s, const QString& sub, int low);
int nthPos(const QString& s, int n, const QString& sub);
int countStr(const QString& s, const QString& sub, int& start);
QString delSpace(QString& s);
QString zeroSup(const QString& s);
template <class T>
void swapV(T& a, T& b) {
  T t = a;
  a = b;
  b = t;
}
// Busy wait on the monotonic clock; does not run the event loop.
void waitSec(double seconds);

// Number as the platform prints it: a leading blank when not negative.
QString numText(long long n);
QString numText(double v);

}  // namespace vok
