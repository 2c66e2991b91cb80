C     Solves the plant of R1 and C1 through the generated dispatcher:
C     Newton's method with a difference Jacobian on the residuals of
C     both units.
      PROGRAM DRIVER
      IMPLICIT NONE
      INTEGER NU, NT
      PARAMETER (NU = 2, NT = 4)
      INTEGER NVU(NU), NEU(NU), NGRP(NU), IVU(NU+1), IEU(NU+1)
      INTEGER IZU(NU+1), IPTR(NT+1), JCOL(NT*NT), IGRP(NT)
      INTEGER KU, JFLAG, MODE, I, K, IT, NTOT, MR, IM
      DOUBLE PRECISION X(NT), R(NT), R0(NT), A(NT*NT), JAC(NT,NT)
      DOUBLE PRECISION D(NT), T, P
      CHARACTER*8 NAMES(NU)
      CHARACTER*32 MNAME
      CHARACTER*6 MCLASS
      DATA NVU /1, 3/, NEU /1, 3/, IVU /1, 2, 5/, IEU /1, 2, 5/
      DATA IZU /1, 2, 11/, NAMES /'R1', 'C1'/
      CALL VUK_INIT
      NTOT = NT
      MR = NT
      DO I = 1, NT
        X(I) = 0.5D0
        IGRP(I) = I
      END DO
      DO I = 1, NT + 1
        IPTR(I) = 1
      END DO
      DO I = 1, NT * NT
        JCOL(I) = 1
      END DO
      MODE = 1
      CALL EVAL(MODE)
      DO IT = 1, 8
        MODE = 2
        CALL EVAL(MODE)
        DO I = 1, NT
          R0(I) = R(I)
        END DO
        DO K = 1, NT
          T = X(K)
          X(K) = T + 1.0D-7
          CALL EVAL(MODE)
          DO I = 1, NT
            JAC(I,K) = (R(I) - R0(I)) / 1.0D-7
          END DO
          X(K) = T
        END DO
C       Gaussian elimination with partial pivoting on JAC D = -R0.
        DO I = 1, NT
          D(I) = -R0(I)
        END DO
        DO K = 1, NT
          IM = K
          DO I = K + 1, NT
            IF (ABS(JAC(I,K)) .GT. ABS(JAC(IM,K))) IM = I
          END DO
          DO I = K, NT
            T = JAC(K,I)
            JAC(K,I) = JAC(IM,I)
            JAC(IM,I) = T
          END DO
          T = D(K)
          D(K) = D(IM)
          D(IM) = T
          DO I = K + 1, NT
            P = JAC(I,K) / JAC(K,K)
            JAC(I,K:NT) = JAC(I,K:NT) - P * JAC(K,K:NT)
            D(I) = D(I) - P * D(K)
          END DO
        END DO
        DO K = NT, 1, -1
          DO I = K + 1, NT
            D(K) = D(K) - JAC(K,I) * D(I)
          END DO
          D(K) = D(K) / JAC(K,K)
        END DO
        DO I = 1, NT
          X(I) = X(I) + D(I)
        END DO
      END DO
      MODE = 2
      CALL EVAL(MODE)
      WRITE(6, '(A, 4ES24.15)') ' X ', X
      WRITE(6, '(A, ES24.15)') ' RESIDUAL ', MAXVAL(ABS(R))
      CONTAINS
        SUBROUTINE EVAL(MD)
        INTEGER MD, MODEU
        DO KU = 1, NU
          MNAME = NAMES(KU)
          MCLASS = 'VUKSTD'
          IF (KU .EQ. 2) MCLASS = 'DMDSTD'
          CALL VUK_SETVUKMOD(KU, '.\plant.mdf', MNAME, NAMES(KU))
          MODEU = MD
          CALL VUKRES(NTOT, MR, NVU, NEU, NGRP, IVU, IEU, IZU, IPTR,
     &                JCOL, IGRP, X, R, A, KU, NU, MNAME, NAMES(KU),
     &                JFLAG, MCLASS, MODEU)
          IF (MODEU .LT. 0) STOP 2
        END DO
        END SUBROUTINE
      END
