C     A mixer with a meter on each flow: F3 = F1 + F2, and J, the sum
C     of the squared differences between the flows and their readings,
C     each times its weight. X holds F1, F2, F3, M1, M2, M3, J, W1, W2
C     and W3.
      SUBROUTINE R4(N, M, X, F, INFO)
      IMPLICIT NONE
      INTEGER N, M, INFO
      DOUBLE PRECISION X(N), F(M)
      IF (INFO .NE. 2) RETURN
      F(1) = X(3) - X(1) - X(2)
      F(2) = X(7) - X(8) * (X(1) - X(4))**2 - X(9) * (X(2) - X(5))**2
     &       - X(10) * (X(3) - X(6))**2
      END
