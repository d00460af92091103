#pragma once
#include <bcgp.h>
#include <afxrescode.h>
#include <afxresponder.h>
#include <algorithm>
#include <string>
#include <vector>
