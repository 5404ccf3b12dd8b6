/*
 * Measures how far a sample lies from the uniform distribution and how likely such a gap is. The
 * sorted values give the largest gap, and one minus its distribution function is p. That function
 * uses closed formulas for large gaps or large matrices and otherwise raises a matrix to the n-th
 * power, with decimal exponents carried beside the numbers to keep them within a double's range.
 */
#include "ks.h"

#include "portablemath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MaxMatrix = 201; // 2k - 1 rows: n d below 101

double power(double x, int n) {
    double result = 1.0;
    // Squares x for each bit of n: for n = 5 it multiplies x and x^4. An n of 0 gives 1; negative
    // n is not handled, so callers invert.
    for (; n > 0; n >>= 1, x *= x) {
        if (n & 1) {
            result *= x;
        }
    }
    return result;
}

// C = A B for m x m matrices; the scale of A and B summed into eC.
void multiply(const std::vector<double>& a, const std::vector<double>& b, std::vector<double>& c,
              int m) {
    // c is written while a and b are still read, so it must be another vector, already m * m long.
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) {
            double s = 0.0;
            for (int k = 0; k < m; ++k) {
                s += a[size_t(i * m + k)] * b[size_t(k * m + j)];
            }
            c[size_t(i * m + j)] = s;
        }
    }
}

// V = A^n with its decimal exponent kept apart in eV, as the method has it.
void matrixPower(const std::vector<double>& a, int eA, std::vector<double>& v, int& eV, int m,
                 int n) {
    // The recursion ends here, so n must be at least 1. For n = 5 it goes down to 2 and 1, then
    // builds A^2, A^4 and A * A^4.
    if (n == 1) {
        v = a;
        eV = eA;
        return;
    }
    matrixPower(a, eA, v, eV, m, n / 2);
    std::vector<double> b(size_t(m * m));
    multiply(v, v, b, m);
    int eB = 2 * eV;
    if (n % 2 == 0) {
        v = b;
        eV = eB;
    } else {
        multiply(a, b, v, m);
        eV = eA + eB;
    }
    // The centre entry is the one read at the end, so it decides when to move 140 decimal digits
    // into the exponent.
    if (v[size_t((m / 2) * m + m / 2)] > 1e140) {
        for (double& x : v) {
            x *= 1e-140;
        }
        eV += 140;
    }
}

} // namespace

double kolmogorovCdf(int n, double d) {
    // Written as a negation so that NaN ends here too.
    if (!(d > 0.0)) {
        return 0.0;
    }
    if (d >= 1.0) {
        return 1.0;
    }
    const double s = d * d * n;
    const int k = int(n * d) + 1;
    const int m = 2 * k - 1;
    if (s > 7.24 || (s > 3.76 && n > 99) || m > MaxMatrix) {
        // A matrix this large means n > 101, as d < 1, so any s above 3.76 takes the formula
        // below.
        if (m > MaxMatrix && s <= 3.76) {
            // Kolmogorov's limit at Stephens' corrected lambda.
            const double root = std::sqrt(double(n));
            const double lambda = (root + 0.12 + 0.11 / root) * d;
            double tail = 0.0;
            for (int j = 1; j <= 100; ++j) {
                const double term = portableExp(-2.0 * j * j * lambda * lambda);
                tail += (j % 2 == 1 ? 2.0 : -2.0) * term;
                if (term < 1e-18) {
                    break;
                }
            }
            return std::min(1.0, std::max(0.0, 1.0 - tail));
        }
        return 1.0 - 2.0 * portableExp(-(2.000071 + 0.331 / std::sqrt(double(n)) + 1.409 / n) * s);
    }
    // h lies above 0 and at most at 1: n = 10 and d = 0.274 give k = 3, m = 5 and h = 0.26.
    const double h = k - n * d;
    std::vector<double> hm(size_t(m * m));
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) {
            hm[size_t(i * m + j)] = i - j + 1 < 0 ? 0.0 : 1.0;
        }
    }
    for (int i = 0; i < m; ++i) {
        hm[size_t(i * m)] -= power(h, i + 1);
        hm[size_t((m - 1) * m + i)] -= power(h, m - i);
    }
    // The bottom left corner lost h^m twice above, once by column and once by row; this term
    // corrects it when h > 0.5.
    hm[size_t((m - 1) * m)] += 2.0 * h - 1.0 > 0.0 ? power(2.0 * h - 1.0, m) : 0.0;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) {
            if (i - j + 1 > 0) {
                // Divides by (i - j + 1)!, after the corrections, because they share that divisor.
                for (int g = 1; g <= i - j + 1; ++g) {
                    hm[size_t(i * m + j)] /= g;
                }
            }
        }
    }
    std::vector<double> q;
    int eQ = 0;
    matrixPower(hm, 0, q, eQ, m, n);
    double result = q[size_t((k - 1) * m + k - 1)];
    // Multiplies by n!/n^n one factor at a time, rescaling before the product can underflow.
    for (int i = 1; i <= n; ++i) {
        result = result * i / n;
        if (result < 1e-140) {
            result *= 1e140;
            eQ -= 140;
        }
    }
    return result * (eQ >= 0 ? power(10.0, eQ) : 1.0 / power(10.0, -eQ));
}

KsTest ksAgainstUniform(std::vector<double> values) {
    KsTest test;
    if (values.size() < 2) {
        return test;
    }
    std::sort(values.begin(), values.end());
    const double n = double(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const double below = double(i) / n, upTo = double(i + 1) / n;
        // Both sides of each step count: 0.3 and 0.6 give gaps of 0.2 and 0.3, then 0.4 and 0.1,
        // so d = 0.4.
        test.d = std::max(test.d, std::max(upTo - values[i], values[i] - below));
    }
    test.known = true;
    test.p = std::min(1.0, std::max(0.0, 1.0 - kolmogorovCdf(int(values.size()), test.d)));
    return test;
}
