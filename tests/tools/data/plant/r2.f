C     An algebraic model of one degree of freedom: y = (x - 1)**2 + 1.
      SUBROUTINE R2(N, M, X, F, INFO)
      IMPLICIT NONE
      INTEGER N, M, INFO
      DOUBLE PRECISION X(N), F(M)
      IF (INFO .EQ. 2) F(1) = X(2) - (X(1) - 1.0D0)**2 - 1.0D0
      END
