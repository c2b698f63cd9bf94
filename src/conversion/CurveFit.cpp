// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveSet.h"

#include <algorithm>
#include <cmath>

// The least-squares fit of a degree-4 polynomial. HL readings lie around 200..960 and their
// fourth powers near 10^12, so the normal equations in x would lose most digits. The readings
// are centred and scaled to t in [-1, 1] first, the system in t is solved by Householder QR in
// extended precision, and the polynomial in t is then expanded back into powers of x.

namespace {

constexpr int kTerms = 5;

} // namespace

bool FitCurve(const std::vector<TCurvePoint> &points, TCurveCoef &coef)
{
    std::vector<double> distinct;
    for (const TCurvePoint &p : points)
        distinct.push_back(p.HL);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() < std::size_t(kTerms))
        return false;

    const long double lo = distinct.front();
    const long double hi = distinct.back();
    const long double centre = (lo + hi) / 2;
    const long double half = (hi - lo) / 2;

    // a: rows of [1, t, t^2, t^3, t^4 | value]
    const std::size_t n = points.size();
    std::vector<std::array<long double, kTerms + 1>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const long double t = (points[i].HL - centre) / half;
        long double power = 1.0L;
        for (int k = 0; k < kTerms; ++k) {
            a[i][std::size_t(k)] = power;
            power *= t;
        }
        a[i][kTerms] = points[i].Value;
    }

    // Householder reflections make the first kTerms columns upper triangular; the last column
    // follows along as Q^T b.
    for (std::size_t k = 0; k < std::size_t(kTerms); ++k) {
        long double norm = 0.0L;
        for (std::size_t i = k; i < n; ++i)
            norm += a[i][k] * a[i][k];
        norm = std::sqrt(norm);
        if (norm == 0.0L)
            return false;
        const long double alpha = a[k][k] > 0 ? -norm : norm;
        std::vector<long double> v(n, 0.0L);
        v[k] = a[k][k] - alpha;
        for (std::size_t i = k + 1; i < n; ++i)
            v[i] = a[i][k];
        long double vv = 0.0L;
        for (std::size_t i = k; i < n; ++i)
            vv += v[i] * v[i];
        if (vv == 0.0L)
            continue;
        for (std::size_t j = k; j <= std::size_t(kTerms); ++j) {
            long double dot = 0.0L;
            for (std::size_t i = k; i < n; ++i)
                dot += v[i] * a[i][j];
            const long double f = 2 * dot / vv;
            for (std::size_t i = k; i < n; ++i)
                a[i][j] -= f * v[i];
        }
    }
    std::array<long double, kTerms> d {};
    for (int k = kTerms - 1; k >= 0; --k) {
        const auto r = std::size_t(k);
        long double sum = a[r][kTerms];
        for (std::size_t j = r + 1; j < std::size_t(kTerms); ++j)
            sum -= a[r][j] * d[j];
        if (std::fabs(a[r][r]) < 1e-30L)
            return false;
        d[r] = sum / a[r][r];
    }

    // p(x) = sum d_k ((x - centre) / half)^k = sum c_j x^j, with
    // c_j = sum_{k >= j} d_k / half^k * C(k, j) * (-centre)^(k - j).
    std::array<long double, kTerms> c {};
    for (int k = 0; k < kTerms; ++k) {
        const long double scaled = d[std::size_t(k)] / std::pow(half, k);
        long double binomial = 1.0L;
        for (int j = 0; j <= k; ++j) {
            if (j > 0)
                binomial = binomial * (k - j + 1) / j;
            c[std::size_t(j)] += scaled * binomial * std::pow(-centre, k - j);
        }
    }
    for (std::size_t j = 0; j < std::size_t(kTerms); ++j) {
        if (!std::isfinite(c[j]))
            return false;
        coef[j] = static_cast<float>(c[j]);
    }
    return true;
}
