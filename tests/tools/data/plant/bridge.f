C     Calls the library under the Fortran names of its routines: the
C     option lookups answer, and every other name must link.
      PROGRAM BRIDGE
      IMPLICIT NONE
      INTEGER VUK_INT, VUK_DMDINFO
      CHARACTER*40 VUK_CHAR, TEXT
      EXTERNAL VUK_INT, VUK_CHAR, VUK_DMDINFO
      INTEGER IORDER, IPOINT, NSPL, INEXT, MAXP
      COMMON /DMDCUR/ IORDER, IPOINT, NSPL, INEXT, MAXP
      BIND(C, NAME='VUK_DMDCUR') :: /DMDCUR/
      CALL VUK_INIT
      TEXT = VUK_CHAR('PLTA')
      WRITE(6, '(A, I6)') ' STD', VUK_INT('STD')
      IPOINT = 7
      WRITE(6, '(A, I6)') ' POINT', VUK_DMDINFO('POINT')
      IF (VUK_INT('STD') .LT. 0) CALL NEVER
      END

      SUBROUTINE NEVER
      IMPLICIT NONE
      INTEGER I(100), K, VUK_GETATTR, VUK_XINDEX, VUK_XNDX
      INTEGER VUK_MDLINQ
      DOUBLE PRECISION D(100), NEW_DMDINT, V, VUK_DBLE
      CHARACTER*80 T
      INTEGER(KIND=1) B(100)
      EXTERNAL C1
      CALL DMDIDX(T, K, K, K)
      CALL VUK_DMDPAR(K, K, K, K)
      CALL DMDMDL(K, K, D, D, D, K, K, K, K, K, K, K, K, K, K, V, V, D,
     &            I, D, K, I, I, I, I, K, K, K, K, K, K, K, K, K, K, K,
     &            K, K, K, K, D, I, I, I, D, D, K, C1)
      CALL VUK_DMDMSDMD(K, K, D, D, D, K, K, K, K, K, K, K, K, K, K, V,
     &            V, D, I, D, K, I, I, I, I, K, K, K, K, K, K, K, K, K,
     &            K, K, K, K, D, I, I, I, D, D, K, D, K, K, I, I, C1)
      CALL VUK_DMDMSDJC(K, D, V, V, D)
      CALL VUK_DMDMSDSM(K, D, D, K)
      CALL VUK_ADIINIT(K, D, K, K, K, K, K, I)
      CALL VUK_ADIDERIV(K, K, K, D, K, K, D, I, I, I, K)
      V = NEW_DMDINT(K, V, K, K, I, K, K, D, D, D, D, D)
      CALL NEW_DMDINTJC(V, V, K, D, K, K, I, K, K, D, D, D, D, D)
      K = VUK_GETATTR(T, K, T, V, T, I, K)
      CALL VUK_SETVALUE(V, T)
      CALL VUK_SETARRAY(D, T, K)
      CALL VUK_SETSPEC(T, T)
      K = VUK_XINDEX(T, T) + VUK_XNDX(T, T) + VUK_MDLINQ(T)
      CALL VUK_OPEN(K, T, T, T, T, K)
      CALL VUK_CLOSE(K, T, K)
      CALL VUK_WRITE(T, T, K)
      CALL VUK_GROUP(K, K, K, I, I, K, K, K, K, I, I, I, K)
      CALL VUK_SETVUKMOD(K, T, T, T)
      CALL CALCR(K, K, K, D, D, I, K, K, I, I, D, D, K)
      CALL CALCF(K, D, V, K)
      CALL CALCFG(K, I, K, D, D, V, D, K)
      CALL CALCFG2(K, I, K, D, D, V, D, K, K)
      CALL CALCG(K, K, K, I, I, I, K, D, I, D, D, D, D, D, D, D, D, V,
     &           V, K, K)
      V = VUK_DBLE(T)
      CALL VUK_SETOPTFIL(K, T)
      CALL VUK_GETOPTPM6(K, K, K)
      CALL VUK_MPDFIL(T, T, T, K, K, K, K, K, K, K, K, K, V, T, K, K, K,
     &                K, K, K, K, K)
      CALL VUK_MSDFIL(T, T, T, K, K, K, I, I, I, K, K)
      CALL VUK_MVDFIL(T, T, T, K, K, K, K, K, D, D, D, D, I, I, I, T, T,
     &                T, T, T, T, T, T, B, T, K, K)
      CALL PPDFIL(K, K, K, K)
      CALL VUK_CXNFIL2(K, K, I, I, I, I, I, I, I, T, K, T, I, T, I, T,
     &                 I, I, T, I, K, K, K, K, K, K)
      CALL VUK_HEKINT(K, K, K, K, K, K, D, D, D, I, V, D, D, I, I, D,
     &                D, T, T, I, I, T, T, T, T, K, I, I, I, I, I, T,
     &                K, K, K, I, D, T, I, D, D, I, K, K, K, I, T)
      END
