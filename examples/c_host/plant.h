/* A mixer written as a plain C11 host: two feeds of fixed temperatures are mixed into one
   stream whose flow and temperature the objective steers to their targets. */
#ifndef VUK_EXAMPLE_C_PLANT_H
#define VUK_EXAMPLE_C_PLANT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { C_PLANT_VARIABLES = 6 };

/* A value the host hands over wrongly, to show how the library names it. */
typedef enum CPlantFault {
  C_PLANT_NO_FAULT,
  C_PLANT_NAN_RESIDUAL,      /* the first residuals hold a NaN */
  C_PLANT_NAN_JACOBIAN,      /* the first Jacobian holds a NaN */
  C_PLANT_NAN_OBJECTIVE,     /* every objective value requested is NaN */
  C_PLANT_INFINITE_GRADIENT, /* every gradient requested has an infinite entry */
  C_PLANT_CROSSED_BOUNDS     /* the mixed flow's lower bound lies above its upper bound */
} CPlantFault;

typedef struct CPlantResult {
  int64_t status;              /* the final STATUS of the run entry */
  int64_t requests;            /* requests answered */
  double x[C_PLANT_VARIABLES]; /* the final point */
  const char* names[C_PLANT_VARIABLES];
} CPlantResult;

/* One solve through the run entry, the report files written into OUTPUT_DIR. The library must
   have been initialised (VUK_HEKINIT) once before. */
void c_plant_solve(CPlantFault fault, const char* output_dir, CPlantResult* result);

#ifdef __cplusplus
}
#endif

#endif
