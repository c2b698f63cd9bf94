// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveSet.h"

#include <algorithm>
#include <cmath>

// The least-squares fit of a polynomial in HL. HL readings lie around 200..960 and their
// fourth powers near 10^12, so the normal equations in x would lose most digits. The readings
// are centred and scaled to t in [-1, 1] first, the system in t is solved by Householder QR in
// extended precision, and the polynomial in t is then expanded back into powers of x.

namespace {

// Householder reflections make the first `terms` columns of a upper triangular; the last
// column follows along as Q^T b. False when a column is left without a pivot (too few
// distinct readings for the degree).
template<std::size_t Columns>
bool TriangulateByReflections(std::vector<std::array<long double, Columns>> &a, std::size_t terms)
{
    const std::size_t n = a.size();
    std::vector<long double> v(n, 0.0L);
    for (std::size_t k = 0; k < terms; ++k) {
        long double norm = 0.0L;
        for (std::size_t i = k; i < n; ++i)
            norm += a[i][k] * a[i][k];
        norm = std::sqrt(norm);
        if (norm == 0.0L)
            return false;
        const long double alpha = a[k][k] > 0 ? -norm : norm;
        std::fill(v.begin(), v.end(), 0.0L);
        v[k] = a[k][k] - alpha;
        for (std::size_t i = k + 1; i < n; ++i)
            v[i] = a[i][k];
        long double vv = 0.0L;
        for (std::size_t i = k; i < n; ++i)
            vv += v[i] * v[i];
        if (vv == 0.0L)
            continue;
        for (std::size_t j = k; j < Columns; ++j) {
            if (j >= terms && j + 1 < Columns)
                continue;
            long double dot = 0.0L;
            for (std::size_t i = k; i < n; ++i)
                dot += v[i] * a[i][j];
            const long double f = 2 * dot / vv;
            for (std::size_t i = k; i < n; ++i)
                a[i][j] -= f * v[i];
        }
    }
    return true;
}

using Extended = std::array<long double, kCurveMaxDegree + 1>;

// The fit in extended precision; the callers round its coefficients once, to double or to
// single precision.
bool fitExtended(const std::vector<TCurvePoint> &points, int degree, Extended &c)
{
    if (degree < 1 || degree > kCurveMaxDegree)
        return false;
    const auto terms = std::size_t(degree + 1);
    std::vector<double> distinct;
    for (const TCurvePoint &p : points) {
        if (!std::isfinite(p.HL) || !std::isfinite(p.Value))
            return false;
        distinct.push_back(p.HL);
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() < terms)
        return false;

    const long double lo = distinct.front();
    const long double hi = distinct.back();
    const long double centre = (lo + hi) / 2;
    const long double half = (hi - lo) / 2;

    // a: rows of [1, t, t^2, .., t^4 | value]; the powers beyond the degree stay unused.
    constexpr std::size_t kColumns = kCurveMaxDegree + 2;
    const std::size_t n = points.size();
    std::vector<std::array<long double, kColumns>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const long double t = (points[i].HL - centre) / half;
        long double power = 1.0L;
        for (std::size_t k = 0; k < terms; ++k) {
            a[i][k] = power;
            power *= t;
        }
        a[i][kColumns - 1] = points[i].Value;
    }
    if (!TriangulateByReflections(a, terms))
        return false;
    std::array<long double, kCurveMaxDegree + 1> d {};
    for (std::size_t r = terms; r-- > 0;) {
        long double sum = a[r][kColumns - 1];
        for (std::size_t j = r + 1; j < terms; ++j)
            sum -= a[r][j] * d[j];
        if (std::fabs(a[r][r]) < 1e-30L)
            return false;
        d[r] = sum / a[r][r];
    }

    // p(x) = sum d_k ((x - centre) / half)^k = sum c_j x^j, with
    // c_j = sum_{k >= j} d_k / half^k * C(k, j) * (-centre)^(k - j).
    c.fill(0.0L);
    for (std::size_t k = 0; k < terms; ++k) {
        const long double scaled = d[k] / std::pow(half, int(k));
        long double binomial = 1.0L;
        for (std::size_t j = 0; j <= k; ++j) {
            if (j > 0)
                binomial = binomial * static_cast<long double>(k - j + 1)
                           / static_cast<long double>(j);
            c[j] += scaled * binomial * std::pow(-centre, int(k - j));
        }
    }
    return true;
}

} // namespace

bool FitPolynomial(const std::vector<TCurvePoint> &points, int degree, TPolynomial &coef)
{
    Extended c {};
    if (!fitExtended(points, degree, c))
        return false;
    for (std::size_t j = 0; j < c.size(); ++j) {
        coef[j] = static_cast<double>(c[j]);
        if (!std::isfinite(coef[j]))
            return false;
    }
    return true;
}

bool FitCurve(const std::vector<TCurvePoint> &points, TCurveCoef &coef, int degree)
{
    Extended c {};
    if (!fitExtended(points, degree, c))
        return false;
    for (std::size_t j = 0; j < c.size(); ++j) {
        if (!std::isfinite(c[j]))
            return false;
        coef[j] = static_cast<float>(c[j]);
    }
    return true;
}

double EvaluatePolynomial(const TPolynomial &coef, double x)
{
    double sum = 0.0;
    for (std::size_t k = coef.size(); k-- > 0;)
        sum = sum * x + coef[k];
    return sum;
}
