// What the SQP iteration may ask about the QP solution it was handed.
#pragma once

namespace vuk::qp {

// How far the last QP solution handed on misses its equations: the largest residual of an
// equation relative to the size of its terms, above 0 only for a solution on a basis the
// factorisation found singular that does not hold them; 0 otherwise.
double answer_miss();

}  // namespace vuk::qp
