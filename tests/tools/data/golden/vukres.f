C     Model dispatcher of a plant solver, generated from vukres.tmp.            
C     The solver calls it for every unit (model) of the plant.                  
      SUBROUTINE VUKRES(NTOT, MR, N, M, NGRP, IXM, IFM, IJM, IP, IRN,           
     &                  IGRP, X, F, DFDX, J, NUNITS, MNAME, MDLSUB,             
     &                  IDERIV, MCLASS, INFO)                                   
      IMPLICIT NONE                                                             
      INTEGER NTOT, MR, N(*), M(*), NGRP(*), IXM(*), IFM(*), IJM(*)             
      INTEGER IP(*), IRN(*), IGRP(*), J, NUNITS, IDERIV, INFO                   
      DOUBLE PRECISION X(*), F(*), DFDX(*)                                      
      CHARACTER*(*) MNAME, MDLSUB, MCLASS                                       
      INTEGER NZ, IXOFFSET, JUNIT, IM, IUNIT                                    
      CHARACTER*8 MDLNAM                                                        
      INTEGER MAX_AWORK                                                         
      PARAMETER (MAX_AWORK =   500000  )
      DOUBLE PRECISION AWORK(MAX_AWORK)                                         
      INTEGER AGROUPS, AGROUP1, AGROUP2, NCALL, ICALL, INFO2                    
      INTEGER ISEED, LSEED, LDG_SEED, IGRAD, LGRAD, LDG_GRAD                    
           INTEGER NTM, NSI, NYMAX, MDL, LW                                     
      PARAMETER (NTM = 10        )
      PARAMETER (NSI =  50       )
      PARAMETER (NYMAX =   200     )
      PARAMETER (MDL =     1     )
      PARAMETER (LW =  132701   )
           INTEGER NY(MDL), NU(MDL), NUV(MDL), NZERO(MDL), NEQ(MDL)             
           INTEGER NS(MDL), NM(MDL), NYI(MDL), NTDMD(NSI,MDL)                   
           INTEGER IUSM(NYMAX,MDL), IUSMX(NYMAX,MDL), IUSEQ(NYMAX,MDL)          
           INTEGER IUSMEQ(NYMAX,MDL), NST(MDL), NSM(MDL), ISG(MDL)              
           INTEGER IS1(MDL), IR1(MDL), IAC(MDL), IXP(MDL), ID1(MDL)             
           INTEGER ID2(MDL), ID3(MDL), IRT(MDL), IDF(MDL), IDL(MDL)             
           INTEGER IU1(MDL), IY1(MDL), N0(NSI), N1(NSI), NP(NSI)                
           DOUBLE PRECISION DZ(MDL), ZSTOP(MDL), ZF(0:NSI,MDL)                  
           DOUBLE PRECISION H(NSI,MDL), W(LW,MDL), ALFA(NSI), BETA(NSI)         
           DOUBLE PRECISION FSAVE(NYMAX)                                        
      EXTERNAL C1
      SAVE                                                                      
      JUNIT = 6                                                                 
      IUNIT = 6                                                                 
      NZ = IJM(NUNITS + 1) - 1                                                  
      MDLNAM = MDLSUB                                                           
      IF (MDLSUB     .EQ.'R1      ' ) THEN
        IF ( INFO .EQ. 6 ) RETURN                               
        IF ( INFO .EQ. 7 ) RETURN                               
        CALL R1                                                         
     &       (N(J),M(J),X(IXM(J)),F(IFM(J)),INFO)               
      ELSEIF (MDLSUB .EQ.'C1      ' ) THEN
        CALL DMDIDX( MDLNAM, IM, MDL, INFO )                       
        IF ( INFO .LT. 0 ) RETURN                                  
        IF(INFO.EQ.1) CALL VUK_DMDPAR( NYMAX, NSI, NTM, INFO )     
        IF ( INFO .LT. 0 ) RETURN                                  
        CALL DMDMDL (N(J),M(J),F(IFM(J)),X(IXM(J)),FSAVE,NY(IM),   
     &             NU(IM),NUV(IM),NZERO(IM),NEQ(IM),NS(IM),        
     &             NM(IM),NSI,NTM,NYI(IM),DZ(IM),ZSTOP(IM),        
     &             ZF(0,IM),NTDMD(1,IM),H(1,IM),NYMAX,IUSM(1,IM),  
     &             IUSMX(1,IM),IUSEQ(1,IM),IUSMEQ(1,IM),NST(IM),   
     &             NSM(IM),LW,IS1(IM),IR1(IM),IAC(IM),IXP(IM),     
     &             ID1(IM),ID2(IM),ID3(IM),IRT(IM),IDF(IM),IDL(IM),
     &             IU1(IM),IY1(IM),W(1,IM),N0,N1,NP,ALFA,BETA,INFO,
     &             C1                                             )     
      ELSE                      
         WRITE(JUNIT,1020)MDLSUB
         INFO = -1              
      END IF                    
      RETURN                                                                    
 1020 FORMAT(' VUKRES: no model routine ', A)                                   
      END                                                                       
