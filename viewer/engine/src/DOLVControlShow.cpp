// Engine-control wrapper: the show-entity request.
#include <DOLVControl.h>

void CDOLVControl::ShowEntity(const PAN_CtlShowEntityRequest& request) {
  PAN_CtlShowEntityRequest copy = request;
  Request(PAN_CTLM_SHOWENTITY, 1, &copy);
}
