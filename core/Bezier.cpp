/*
 * Evaluates a Bézier curve as a sum of its points weighted by Bernstein terms; three points at mu
 * 0.5 weigh 0.25, 0.5 and 0.25.
 */
#include "core/Bezier.h"

#include <cmath>

namespace {

// Multiplies and divides step by step instead of using factorials: for 4 over 2, 1 becomes 3, then
// 6.
double binomial(int n, int k)
{
    double r = 1.0;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

} // namespace

glm::vec3 Bezier::GetPosition(std::span<const glm::vec3> p, float mu)
{
    return GetPosition(p, static_cast<int>(p.size()) - 1, mu);
}

glm::vec3 Bezier::GetPosition(std::span<const glm::vec3> p, int n, float mu)
{
    if (n < 0 || p.empty())
        return glm::vec3(0.0f);
    if (mu >= 1.0f)
        return p[static_cast<std::size_t>(n)];
    glm::vec3 sum(0.0f);
    for (int i = 0; i <= n; ++i) {
        const double w = binomial(n, i) * std::pow(mu, i) * std::pow(1.0 - mu, n - i);
        sum += static_cast<float>(w) * p[static_cast<std::size_t>(i)];
    }
    return sum;
}
