C     An algebraic model of two variables: v = u + 1.
      SUBROUTINE R3(N, M, X, F, INFO)
      IMPLICIT NONE
      INTEGER N, M, INFO
      DOUBLE PRECISION X(N), F(M)
      IF (INFO .EQ. 2) F(1) = X(2) - X(1) - 1.0D0
      END
