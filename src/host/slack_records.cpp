#include "host/slack_records.h"

extern "C" {
Optfix OPTFIX{};
Vukslk VUKSLK{};
}
