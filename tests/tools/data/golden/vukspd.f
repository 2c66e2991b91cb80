C     Sparsity run of a plant solver, generated from vukspd.tmp.                
      PROGRAM VUKSPD                                                            
      IMPLICIT NONE                                                             
      INTEGER LRW, LIW, LCW                                                     
      PARAMETER (LRW =         10)                                              
      PARAMETER (LIW =         27)                                              
      PARAMETER (LCW =        168)                                              
      DOUBLE PRECISION RW(LRW)                                                  
      INTEGER IW(LIW)                                                           
      CHARACTER CW(LCW)                                                         
      CHARACTER*32 MDLDEF                                                       
      COMMON /VUKSPW/ RW, IW, CW                                                
       MDLDEF = 'SPLANT                          '
                                                                                
      CALL VUK_INIT                                                             
      WRITE(6, '(A, A)') ' PLANT ', MDLDEF                                      
      WRITE(6, '(A, 3I12)') ' WORK ', LRW, LIW, LCW                             
      END                                                                       
