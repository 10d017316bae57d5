// winapi/: the subset of the Windows API that Quibex uses, implemented for
// Linux. Names, values and signatures are those the platform documents; a
// source that uses only this subset builds unchanged against the real
// headers. Each concern has its own header, as on the platform.
#pragma once
#include "windef.h"
#include "winbase.h"
#include "wingdi.h"
#include "winuser.h"
#include "winreg.h"
#include "mmsystem.h"
