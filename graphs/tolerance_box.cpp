#include "graphs/tolerance_box.h"

namespace {

// The stored word of a quantity and the word of its tolerance.
struct Words {
  TeachWord value;
  TeachWord tolerance;
  double divisor;
};

Words WordsOf(Quantity q) {
  switch (q) {
    case Quantity::Freq:
      return {FREQ, TOL, 10.0};
    case Quantity::Ampl:
      return {AMPL, TOL, 1.0};
    case Quantity::Area:
      return {AREA, TOL, 1.0};
    case Quantity::Vlen:
      return {VLEN, TOL, 1.0};
    case Quantity::Expt2D:
      return {EXPT, EXPT_TOL, 100.0};
    case Quantity::Expt3D:
      break;
  }
  return {EXPT, TOL, 1.0};
}

}  // namespace

ToleranceBox RawToleranceBoxOf(const TeachRow& row, Quantity q) {
  const Words w = WordsOf(q);
  const std::uint16_t value = row[w.value];
  const std::uint16_t tolerance = row[w.tolerance];
  if (w.divisor == 1.0) {
    // Whole units: the difference is signed, so a tolerance above the value
    // gives a negative bound instead of a wrapped word.
    return {static_cast<double>(static_cast<int>(value) - static_cast<int>(tolerance)),
            static_cast<double>(static_cast<int>(value) + static_cast<int>(tolerance))};
  }
  return {value / w.divisor - tolerance / w.divisor, value / w.divisor + tolerance / w.divisor};
}

ToleranceBox ToleranceBoxOf(const TeachRow& row, Quantity q) {
  ToleranceBox b = RawToleranceBoxOf(row, q);
  if (b.lower <= 0.0) b.lower = 1.0;
  return b;
}
