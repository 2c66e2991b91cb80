C     Optimisation run of a plant solver, generated from vukopt.tmp.            
      PROGRAM VUKOPT                                                            
      IMPLICIT NONE                                                             
      INTEGER LRW, LIW, LCW                                                     
      PARAMETER (LRW =        528)                                              
      PARAMETER (LIW =        455)                                              
      PARAMETER (LCW =        858)                                              
      DOUBLE PRECISION RW(LRW)                                                  
      INTEGER IW(LIW)                                                           
      CHARACTER CW(LCW)                                                         
      CHARACTER*32 MDLDEF                                                       
      COMMON /VUKOPW/ RW, IW, CW                                                
       MDLDEF = 'PLANT1                          '
                                                                                
      CALL VUK_INIT                                                             
      WRITE(6, '(A, A)') ' PLANT ', MDLDEF                                      
      WRITE(6, '(A, 3I12)') ' WORK ', LRW, LIW, LCW                             
      END                                                                       
