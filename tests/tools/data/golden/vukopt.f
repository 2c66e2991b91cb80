C     Optimisation run of a plant solver, generated from vukopt.tmp.            
C     It reads the plant's data files (MPD, MSD, RUV, ZEZ and, for a            
C     plant of several models, its connection file), runs the solver            
C     and answers its requests through the direct evaluation layer,             
C     which calls the plant's models through VUKRES.                            
C     The variables' descriptions, which the library also reads back            
C     through VUK_CWINFO.                                                       
      MODULE VUKOPD                                                             
      CHARACTER*30, ALLOCATABLE :: DESC(:)                                      
      END MODULE                                                                
                                                                                
      PROGRAM VUKOPT                                                            
      USE VUKOPD                                                                
      IMPLICIT NONE                                                             
      INTEGER LRW, LIW, LCW                                                     
      PARAMETER (LRW =        790)                                              
      PARAMETER (LIW =        811)                                              
      PARAMETER (LCW =        866)                                              
      DOUBLE PRECISION RW(LRW)                                                  
      INTEGER IW(LIW)                                                           
      CHARACTER CW(LCW)                                                         
      CHARACTER*32 MDLDEF                                                       
C     The sizes and models the solver is built for: NBUILT, MBUILT,             
C     ZBUILT, KBUILT and HBUILT.                                                
      INTEGER NBUILT, MBUILT, ZBUILT, KBUILT, HBUILT                            
      PARAMETER (NBUILT = 4)                                                    
      PARAMETER (MBUILT = 4)                                                    
      PARAMETER (ZBUILT = 10)                                                   
      PARAMETER (KBUILT = 2)                                                    
      PARAMETER (HBUILT = 1965700523)                                           
                                                                                
      COMMON /VUKOPW/ RW, IW, CW                                                
C     The library's per-unit model texts: "model,class" and directory.          
      INTEGER MAXMDL                                                            
      PARAMETER (MAXMDL = 6500)                                                 
      CHARACTER SUBTXT(80, MAXMDL), SUBDIR(80, MAXMDL)                          
      COMMON /OPTSUB/ SUBTXT, SUBDIR                                            
      BIND(C, NAME='OPTSUB') :: /OPTSUB/                                        
C     The command line's program and plant names.                               
      CHARACTER ARGPRG(60), ARGPLT(40)                                          
      COMMON /VUK_ARGC/ ARGPRG, ARGPLT                                          
      BIND(C, NAME='VUK_ARGC') :: /VUK_ARGC/                                    
C     The library's work-array pointers: word 29 places the variables'          
C     descriptions for VUK_CWINFO.                                              
      INTEGER IVKPTR(44)                                                        
      COMMON /VUKPTR/ IVKPTR                                                    
      BIND(C, NAME='VUKPTR') :: /VUKPTR/                                        
      CHARACTER*80 TITLE(5), MODELS(MAXMDL), CXNNAM, TEXT                       
      CHARACTER*255 PATH                                                        
      INTEGER N, M, NLB, NUB, NZ, MINROW, MAXROW, NGROUP, NMODEL                
      INTEGER NCLASS, IX(3), ISTAT, LNAME, LPATH, NU, NCXN, NOBJ                
      INTEGER ICASE, ISVRUV, ISVJDF, I, J, K, L, NPLANT, IDUM(1)                
      INTEGER START, REQ, SUBST, STATUS, INFO, IAPPR                            
      INTEGER IPARAM(42), PINDEX(1), PINT(2), IUNUSE(2), IOB1(7)                
      DOUBLE PRECISION DENSTY, OBJ, REL, RPARAM(22), VUK_DBLE                   
      LOGICAL HAVMSD, FIRST                                                     
      CHARACTER*32 PNAME(1), PTEXT(1)                                           
      DOUBLE PRECISION, ALLOCATABLE :: X(:), XL(:), XU(:), XS(:)                
      DOUBLE PRECISION, ALLOCATABLE :: GRAD(:), HESS(:), RES(:)                 
      DOUBLE PRECISION, ALLOCATABLE :: AJ(:), DSCALE(:), SC(:)                  
      DOUBLE PRECISION, ALLOCATABLE :: X0(:), XPREV(:), DXS(:)                  
      DOUBLE PRECISION, ALLOCATABLE :: DXF(:), RJ(:), R1(:), DR(:)              
      INTEGER, ALLOCATABLE :: JCOL(:), IPTR(:), IGRP(:), ILB(:)                 
      INTEGER, ALLOCATABLE :: IUB(:), IOBJ(:), MAP(:), EMAP(:)                  
      INTEGER, ALLOCATABLE :: DCODE(:), SRCU(:), NVU(:), NEU(:)                 
      INTEGER, ALLOCATABLE :: IVU(:), IEU(:), IZU(:), NGRP(:)                   
      INTEGER, ALLOCATABLE :: ICX(:,:), ICXB(:), IMF(:), MPOS(:)                
      INTEGER, ALLOCATABLE :: MINDEX(:)                                         
      INTEGER(KIND=1), ALLOCATABLE :: STR(:)                                    
      CHARACTER, ALLOCATABLE :: PRB(:), SPC(:), BND(:), POB(:)                  
      CHARACTER, ALLOCATABLE :: OOB(:), PRT(:)                                  
      CHARACTER*65, ALLOCATABLE :: TAG(:), EQDESC(:)                            
      CHARACTER*32, ALLOCATABLE :: UNAMES(:), MTEXT(:), MNAME(:)                
      SAVE                                                                      
       MDLDEF = 'PLANT1                          '
                                                                                
      CALL VUK_INIT                                                             
C     The plant's files are named after it, and so is the problem.              
      LNAME = LEN_TRIM(MDLDEF)                                                  
      DO I = 1, 40                                                              
        ARGPLT(I) = ' '                                                         
        IF (I .LE. LNAME) ARGPLT(I) = MDLDEF(I:I)                               
      END DO                                                                    
      PATH = MDLDEF                                                             
      LPATH = LNAME + 1                                                         
      CALL VUK_SETOPTFIL(LPATH, PATH)                                           
      TITLE = ' '                                                               
      ISTAT = 0                                                                 
      CALL VUK_MPDFIL(' ', MDLDEF(1:LNAME), TITLE, 0, N, M, NLB, NUB,           
     &                NZ, MINROW, MAXROW, NGROUP, DENSTY, MODELS,               
     &                NMODEL, MAXMDL, NCLASS, IX(1), IX(2), IX(3), 1,           
     &                ISTAT)                                                    
      IF (ISTAT .LT. 0) STOP 2                                                  
C     Files changed since the build need a rebuilt solver.                      
      CALL VUK_BLDCHK(MDLDEF(1:LNAME), N, M, NZ, NMODEL, MODELS,                
     &                NBUILT, MBUILT, ZBUILT, KBUILT, HBUILT, ISTAT)            
      IF (ISTAT .LT. 0) STOP 2                                                  
C     The options of the plant: its solution case and the LU work,              
C     sized as the build sized it, from the sizes of the MPD file.              
      ISTAT = 0                                                                 
      CALL PPDFIL(N, NZ, 1, ISTAT)                                              
      IF (ISTAT .LT. 0) STOP 2                                                  
      CALL VUK_GETOPTPM6(ICASE, ISVRUV, ISVJDF)                                 
C     Without a sparsity file the Jacobian is dense.                            
      INQUIRE(FILE=MDLDEF(1:LNAME)//'.MSD', EXIST=HAVMSD)                       
      IF (.NOT. HAVMSD) NZ = N * M                                              
C     Options changed since the build may need longer work arrays.              
      CALL VUK_OPTCHK(N, M, NZ, LRW, LIW, LCW, ISTAT)                           
      IF (ISTAT .LT. 0) STOP 2                                                  
      ALLOCATE(X(N), XL(N), XU(N), XS(N), GRAD(N), HESS(N), SC(N))              
      ALLOCATE(X0(N), XPREV(N), DXS(N), DXF(N), RJ(M), R1(M), DR(M))            
      ALLOCATE(RES(M + 2 * (N + 1)), AJ(MAX(NZ, 1)), DSCALE(N + 1))             
      ALLOCATE(JCOL(MAX(NZ, 1)), IPTR(M + 1), IGRP(N), ILB(N))                  
      ALLOCATE(IUB(N), IOBJ(N), MAP(N + 1), EMAP(M), DCODE(N + 1))              
      ALLOCATE(SRCU(N + 1), STR(N), PRB(N + 1), SPC(N + 1), BND(N))             
      ALLOCATE(POB(N), OOB(N), PRT(N), DESC(N + 1), TAG(N + 1))                 
      ALLOCATE(EQDESC(M))                                                       
      CALL VUK_MSDFIL(' ', MDLDEF(1:LNAME), TITLE, N, M, NZ, JCOL,              
     &                IPTR, IGRP, 1, ISTAT)                                     
      IF (ISTAT .NE. 0) STOP 2                                                  
      NZ = IPTR(M + 1) - 1                                                      
      DESC(N + 1) = ' '                                                         
      TAG(N + 1) = ' '                                                          
      CALL VUK_MVDFIL(' ', MDLDEF(1:LNAME), TITLE, 0, N, M, NLB, NUB,           
     &                X, XL, XU, XS, ILB, IUB, IDUM, DESC, TAG, EQDESC,         
     &                BND, PRB, POB, OOB, PRT, STR, SPC, 1, ISTAT)              
      IF (ISTAT .LT. 0) STOP 2                                                  
                                                                                
C     The units: one per model, laid out by the connection file when            
C     there are several (its five tables in the order of the run                
C     entry's unit tables: variables, equations, first variable, first          
C     equation, first Jacobian entry; then the connection pairs).               
      NU = MAX(NMODEL, 1)                                                       
      NCXN = 0                                                                  
      NPLANT = 1                                                                
      ALLOCATE(NVU(NU + 1), NEU(NU + 1), IVU(NU + 1), IEU(NU + 1))              
      ALLOCATE(IZU(NU + 1), NGRP(NU), UNAMES(NU + 1), IMF(NU))                  
      ALLOCATE(MTEXT(NU), MNAME(NU), MPOS(NU), MINDEX(NU))                      
      NVU(1) = N                                                                
      NEU(1) = M                                                                
      IVU = 1                                                                   
      IEU = 1                                                                   
      IZU = 1                                                                   
      IVU(NU + 1) = N + 1                                                       
      IEU(NU + 1) = M + 1                                                       
      IZU(NU + 1) = NZ + 1                                                      
      IF (NU .GT. 1) THEN                                                       
        CXNNAM = MDLDEF                                                         
        ISTAT = 0                                                               
        CALL VUK_CXNFIL2(NU, NCXN, NVU, NEU, IVU, IEU, IZU, IDUM,               
     &                   IMF, CXNNAM, LPATH, MTEXT, MPOS, MNAME, IDUM,          
     &                   PNAME, MINDEX, PINDEX, PTEXT, PINT, NPLANT, 1,         
     &                   IUNUSE(1), IUNUSE(2), 4, ISTAT)                        
        IF (ISTAT .LT. 0) STOP 2                                                
        ALLOCATE(ICX(2, MAX(NCXN, 1)), ICXB(MAX(NCXN, 1)))                      
        CALL VUK_CXNFIL2(NU, NCXN, NVU, NEU, IVU, IEU, IZU, ICX, IMF,           
     &                   CXNNAM, LPATH, MTEXT, MPOS, MNAME, ICXB,               
     &                   PNAME, MINDEX, PINDEX, PTEXT, PINT, NPLANT, 1,         
     &                   IUNUSE(1), IUNUSE(2), 1, ISTAT)                        
        IF (ISTAT .LT. 0) STOP 2                                                
C       Where the tables place the units must agree with the sizes              
C       read above before a unit is called.                                     
        CALL VUK_CXNCHK(MDLDEF(1:LNAME), N, M, NU, NCXN, NVU, NEU,              
     &                  IVU, IEU, IZU, ICX, IPTR, MODELS, ISTAT)                
        IF (ISTAT .LT. 0) STOP 2                                                
      ELSE                                                                      
        ALLOCATE(ICX(2, 1), ICXB(1))                                            
      END IF                                                                    
C     Each unit is named <plant>$<model>; its text is "model,class".            
      UNAMES = ' '                                                              
      DO K = 1, NU                                                              
        TEXT = MODELS(K)                                                        
        L = INDEX(TEXT, ',')                                                    
        UNAMES(K) = MDLDEF(1:LNAME) // '$' // TEXT(1:L - 1)                     
        TEXT = TEXT(1:L) // ADJUSTL(TEXT(L + 1:))                               
        DO I = 1, 80                                                            
          SUBTXT(I, K) = TEXT(I:I)                                              
          SUBDIR(I, K) = ' '                                                    
        END DO                                                                  
        NGRP(K) = 0                                                             
        DO J = IVU(K), IVU(K + 1) - 1                                           
          NGRP(K) = MAX(NGRP(K), IGRP(J))                                       
        END DO                                                                  
      END DO                                                                    
                                                                                
C     The objective's variables: those marked in the solution case.             
      NOBJ = 0                                                                  
      DO J = 1, N                                                               
        TEXT = OOB(J)                                                           
        IF (ICASE .EQ. 0 .OR. ICASE .EQ. 2) TEXT = POB(J)                       
        IF (TEXT(1:1) .EQ. '*') THEN                                            
          NOBJ = NOBJ + 1                                                       
          IOBJ(NOBJ) = J                                                        
        END IF                                                                  
      END DO                                                                    
C     A variable marked as the objective is named by its description            
C     in the final report.                                                      
      CALL VUK_GETVUKOB1(IOB1(1), IOB1(2), IOB1(3), IOB1(4), IOB1(5),           
     &                   IOB1(6), IOB1(7))                                      
      IOB1(4) = IOB1(3)                                                         
      CALL VUK_SETVUKOB1(IOB1(1), IOB1(2), IOB1(3), IOB1(4), IOB1(5),           
     &                   IOB1(6), IOB1(7))                                      
      IVKPTR(29) = 1                                                            
C     The slack of the QP is the last entry of the variable lists.              
      PRB(N + 1) = 'B'                                                          
      SPC(N + 1) = ' '                                                          
      DO J = 1, N + 1                                                           
        MAP(J) = J                                                              
        DSCALE(J) = 1.0D0                                                       
        DCODE(J) = 0                                                            
        SRCU(J) = 1                                                             
      END DO                                                                    
      DO I = 1, M                                                               
        EMAP(I) = I                                                             
      END DO                                                                    
      SC = 1.0D0                                                                
      RES = 0.0D0                                                               
      GRAD = 0.0D0                                                              
      HESS = 0.0D0                                                              
      AJ = 0.0D0                                                                
      IPARAM = -2                                                               
      IPARAM(17) = 1                                                            
      RPARAM = -1.0D0                                                           
      REL = VUK_DBLE('DDX')                                                     
                                                                                
C     The objective at the start point goes with the first call.                
      INFO = 1                                                                  
      CALL CALCF(N, X, OBJ, INFO)                                               
      INFO = 2                                                                  
      CALL CALCF(N, X, OBJ, INFO)                                               
      CALL CALCFG(N, IOBJ, NOBJ, X, SC, REL, GRAD, INFO)                        
      CALL CALCFG2(N, IOBJ, NOBJ, X, SC, REL, HESS, 2, INFO)                    
      IF (INFO .LT. 0) STOP 3                                                   
      XPREV = X                                                                 
      START = 0                                                                 
      SUBST = 0                                                                 
      REQ = 0                                                                   
      STATUS = 20                                                               
      FIRST = .TRUE.                                                            
   10 CONTINUE                                                                  
      CALL VUK_HEKINT(N, M, NZ, NOBJ, ICASE, START, X, XL, XU, IOBJ,            
     &                OBJ, GRAD, HESS, JCOL, IPTR, RES, AJ, PRB, SPC,           
     &                MAP, EMAP, DESC, EQDESC, TAG, PATH(1:LNAME), NU,          
     &                NVU, NEU, IVU, IEU, IZU, UNAMES, LIW, LRW, LCW,           
     &                IW, RW, CW, IPARAM, RPARAM, DSCALE, DCODE, REQ,           
     &                SUBST, STATUS, SRCU, '.')                                 
      IF (STATUS .NE. 1) GOTO 90                                                
      INFO = 2                                                                  
      IF (REQ .EQ. 1) THEN                                                      
C       The models are set up at the first residual request.                    
        IF (FIRST) THEN                                                         
          INFO = 1                                                              
          CALL CALCR(N, M, NCXN, X, RES, ICX, 0, 0, ILB, IUB, XL, XU,           
     &               INFO)                                                      
          IF (INFO .LT. 0) STOP 3                                               
          FIRST = .FALSE.                                                       
          INFO = 2                                                              
        END IF                                                                  
        CALL CALCR(N, M, NCXN, X, RES, ICX, 0, 0, ILB, IUB, XL, XU,             
     &             INFO)                                                        
      ELSE IF (REQ .EQ. 9) THEN                                                 
C       The step since the last Jacobian and the residuals there serve          
C       the units whose Jacobian is updated rather than computed.               
        DXS = X - XPREV                                                         
        RJ = RES(1:M)                                                           
        CALL CALCG(N, M, NCXN, JCOL, IPTR, IGRP, NGRP, X, ICX, X0,              
     &             DXS, DXF, RJ, R1, DR, SC, AJ, REL, 1.0D0, IAPPR,             
     &             INFO)                                                        
        XPREV = X                                                               
        R1 = RJ                                                                 
      ELSE IF (REQ .EQ. 11) THEN                                                
        CALL CALCF(N, X, OBJ, INFO)                                             
      ELSE IF (REQ .EQ. 12) THEN                                                
        CALL CALCFG(N, IOBJ, NOBJ, X, SC, REL, GRAD, INFO)                      
      ELSE IF (REQ .EQ. 13) THEN                                                
        CALL CALCFG2(N, IOBJ, NOBJ, X, SC, REL, HESS, 2, INFO)                  
      END IF                                                                    
      IF (INFO .LT. 0) STOP 3                                                   
      GOTO 10                                                                   
   90 CONTINUE                                                                  
      WRITE(6, '(A, I4)') ' STATUS ', STATUS                                    
      WRITE(6, '(A, I6, ES24.15)') (' X', J, X(J), J = 1, N)                    
      IF (STATUS .NE. 0) STOP 1                                                 
      END                                                                       
                                                                                
C     Characters I1 to I2 of the variables' descriptions, 30 to each            
C     variable, counted from 1.                                                 
      SUBROUTINE VUK_CWINFO(TEXT, I1, I2)                                       
      USE VUKOPD                                                                
      IMPLICIT NONE                                                             
      CHARACTER*(*) TEXT                                                        
      INTEGER I1, I2, I, J, K                                                   
      TEXT = ' '                                                                
      DO I = I1, MIN(I2, I1 + LEN(TEXT) - 1)                                    
        J = (I - 1) / 30 + 1                                                    
        K = I - (J - 1) * 30                                                    
        IF (I .GE. 1 .AND. J .LE. SIZE(DESC))                                   
     &    TEXT(I - I1 + 1:I - I1 + 1) = DESC(J)(K:K)                            
      END DO                                                                    
      END                                                                       
