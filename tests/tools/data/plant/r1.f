C     An algebraic model: x**2 - 2 = 0.
      SUBROUTINE R1(N, M, X, F, INFO)
      IMPLICIT NONE
      INTEGER N, M, INFO
      DOUBLE PRECISION X(N), F(M)
      IF (INFO .EQ. 2) F(1) = X(1)**2 - 2.0D0
      END
