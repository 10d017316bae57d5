// KERNEL: memory, time, process, modules, files and folders, system facts,
// private-profile files.
#pragma once
#include "windef.h"

// The -1 is widened through LONG_PTR, so all 64 bits of the pointer are set. CreateFileA and
// FindFirstFileA report failure with this value and not with NULL, so a plain null test would take
// a failed open for a good handle.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_WRITE_PROTECT 19
#define ERROR_CRC 23
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_GEN_FAILURE 31
#define ERROR_SHARING_VIOLATION 32
#define ERROR_LOCK_VIOLATION 33
#define ERROR_HANDLE_DISK_FULL 39
#define ERROR_UNEXP_NET_ERR 59
// The ordinary end of a FindNextFileA listing: the call returns FALSE and only this code tells "no
// more" from a real failure.
#define ERROR_NO_MORE_FILES 18
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DISK_FULL 112
#define ERROR_CALL_NOT_IMPLEMENTED 120
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_INVALID_FLAGS 1004
#define ERROR_NO_UNICODE_TRANSLATION 1113
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_MORE_DATA 234
#define ERROR_IO_DEVICE 1117

// ---- memory
#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
// Fixed memory needs no locking: the handle that LocalAlloc returns is the address itself.
// LMEM_FIXED is 0, so only the zero-fill bit remains in the flag word.
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define GMEM_FIXED 0x0000
#define GMEM_ZEROINIT 0x0040
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
// The heap's zero-fill bit differs from LMEM_ZEROINIT (0x08 against 0x40), so the flags of one
// allocator must not be passed to another.
#define HEAP_ZERO_MEMORY 0x00000008

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes);
// Returns NULL on success and the handle itself on failure, the reverse of how HeapFree's BOOL
// reads. A block goes back through the family that allocated it.
HLOCAL WINAPI LocalFree(HLOCAL mem);
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL WINAPI GlobalFree(HGLOBAL mem);
HANDLE WINAPI GetProcessHeap(void);
LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID mem);

// ---- errors
DWORD WINAPI GetLastError(void);

// Code pages: this system's ANSI code page is UTF-8 (65001), the way Linux
// names files; code page 932 (Shift-JIS) is there too.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x08
#define WC_NO_BEST_FIT_CHARS 0x400
#define WC_ERR_INVALID_CHARS 0x80
UINT WINAPI GetACP(void);
BOOL WINAPI IsValidCodePage(UINT code_page);
// `wide_size` counts UTF-16 units, not bytes, and 0 asks for the size needed. A `length` of -1
// converts up to and including the terminator: "abc" then gives 4 units. With `length` 3 it gives
// 3, and the caller must add the terminator.
int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length, LPWSTR wide,
                               int wide_size);
// `size` is in bytes and cannot be taken from the unit count: in UTF-8 one unit can need three
// bytes, as U+20AC does. For CP_UTF8 the platform wants both last arguments NULL.
int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int length, LPSTR text,
                               int size, LPCSTR default_char, BOOL* used_default);
void WINAPI SetLastError(DWORD code);

// ---- time
typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  // Sits between month and day, so a positional initialiser has to include it: Saturday 2001-02-03
  // starts {2001, 2, 6, 3}. Sunday is 0, while months count from 1.
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

void WINAPI GetLocalTime(LPSYSTEMTIME time);
void WINAPI GetSystemTime(LPSYSTEMTIME time);
// The 32-bit count wraps after about 49.7 days. Elapsed time stays right when taken as an unsigned
// difference: from 0xFFFFFFF0 to 0x10 is 0x20, 32 ms. Comparing two readings with < fails across
// the wrap.
DWORD WINAPI GetTickCount(void);
void WINAPI Sleep(DWORD milliseconds);

// ---- process and modules
LPSTR WINAPI GetCommandLineA(void);
void WINAPI ExitProcess(UINT exit_code);
HMODULE WINAPI GetModuleHandleA(LPCSTR name);
HMODULE WINAPI LoadLibraryA(LPCSTR name);
BOOL WINAPI FreeLibrary(HMODULE module);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
// A path that does not fit is cut and the result equals `size`, so only a smaller nonzero result
// means a whole path.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size);

// ---- error mode
// Which errors the system reports in a box of its own rather than to the
// caller. There are no such boxes here; the mode is kept and given back.
#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOOPENFILEERRORBOX 0x8000
UINT WINAPI SetErrorMode(UINT mode);

// ---- unhandled faults
typedef struct _EXCEPTION_POINTERS EXCEPTION_POINTERS, *PEXCEPTION_POINTERS, *LPEXCEPTION_POINTERS;
LONG WINAPI UnhandledExceptionFilter(PEXCEPTION_POINTERS info);
typedef LONG(WINAPI* LPTOP_LEVEL_EXCEPTION_FILTER)(PEXCEPTION_POINTERS info);
// Returns the filter that was installed before, so that a caller can put it back; NULL selects the
// default handling.
LPTOP_LEVEL_EXCEPTION_FILTER WINAPI SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0

// ---- names and folders
BOOL WINAPI GetUserNameA(LPSTR buffer, LPDWORD size);
// `size` goes in as the buffer's capacity and comes out as the length. On success GetUserNameA
// counts the terminator in it and this call does not.
BOOL WINAPI GetComputerNameA(LPSTR buffer, LPDWORD size);
// Size comes first here, but last in the two calls below. A result of `size` or more is the room
// needed, terminator included, and the buffer then holds no usable path.
DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer);
UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size);
DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer);
// With `unique` 0 the file is also created, empty, to reserve its name, so the caller has to
// delete it. `name` needs room for MAX_PATH characters.
UINT WINAPI GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR name);
BOOL WINAPI DeleteFileA(LPCSTR name);
#define ERROR_ALREADY_EXISTS 183
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_WRITE_THROUGH 0x00000008
BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists);
// Without MOVEFILE_REPLACE_EXISTING an existing target makes the move fail. With it, a finished
// temporary file can take the place of the old one.
BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR new_name, DWORD flags);

// ---- file contents
#define GENERIC_READ 0x80000000
#define GENERIC_WRITE 0x40000000
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
// Also a possible low half of a valid position in a large file, so GetLastError has to settle
// which it is. The same holds for INVALID_FILE_SIZE.
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)-1)
typedef struct _SECURITY_ATTRIBUTES SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;
typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE template_file);
// The end of the file is not an error: the call returns TRUE with `*read` 0. A copy loop must test
// the count as well as the result.
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written,
                      LPOVERLAPPED overlapped);
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method);
// Cuts or extends the file at the current position, so SetFilePointer has to come first.
BOOL WINAPI SetEndOfFile(HANDLE file);
BOOL WINAPI FlushFileBuffers(HANDLE file);
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD size_high);
BOOL WINAPI CloseHandle(HANDLE handle);

// Every bit is set, so a test for FILE_ATTRIBUTE_DIRECTORY succeeds on it too. Compare with this
// value first, or a missing path looks like a folder.
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
DWORD WINAPI GetFileAttributesA(LPCSTR name);

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;
typedef struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  // The high half comes first: the size is high * 2^32 + low, so 1 and 0 mean 4,294,967,296 bytes.
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *PWIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;
// The first match is already in `data` on return, so a loop handles it before calling
// FindNextFileA. The handle is closed with FindClose, not CloseHandle.
HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL WINAPI FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data);
BOOL WINAPI FindClose(HANDLE handle);

// ---- system facts
typedef struct _OSVERSIONINFOA {
  // To be set to the size of the record before GetVersionExA is called: five DWORDs and 128
  // characters, 148 bytes.
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
} OSVERSIONINFOA, *POSVERSIONINFOA, *LPOSVERSIONINFOA;
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);

typedef struct _SYSTEM_INFO {
  union {
    DWORD dwOemId;
    struct {
      WORD wProcessorArchitecture;
      WORD wReserved;
    };
  };
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;
#define PROCESSOR_INTEL_386 386
#define PROCESSOR_INTEL_486 486
#define PROCESSOR_INTEL_PENTIUM 586
void WINAPI GetSystemInfo(LPSYSTEM_INFO info);

// The record as a 32-bit program sees it: 32 bytes of 32-bit fields.
typedef struct _MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;
  DWORD dwTotalPageFile;
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;
  DWORD dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;
void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status);

typedef struct _SYSTEM_POWER_STATUS {
  BYTE ACLineStatus;
  BYTE BatteryFlag;
  BYTE BatteryLifePercent;
  BYTE SystemStatusFlag;
  DWORD BatteryLifeTime;
  DWORD BatteryFullLifeTime;
} SYSTEM_POWER_STATUS, *LPSYSTEM_POWER_STATUS;
BOOL WINAPI GetSystemPowerStatus(LPSYSTEM_POWER_STATUS status);

// ---- drives and volumes
#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6
// One bit for each letter, A: in bit 0: the value 0x0C means C: and D:.
DWORD WINAPI GetLogicalDrives(void);
UINT WINAPI GetDriveTypeA(LPCSTR root);
// The product of the counts can pass 32 bits: 64 sectors * 512 bytes * 262144 clusters is 2^33,
// which wraps to 0 in a DWORD. Widen before multiplying.
BOOL WINAPI GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectors_per_cluster, LPDWORD bytes_per_sector,
                              LPDWORD free_clusters, LPDWORD total_clusters);
BOOL WINAPI GetVolumeInformationA(LPCSTR root, LPSTR volume_name, DWORD volume_name_size,
                                  LPDWORD serial_number, LPDWORD max_component_length,
                                  LPDWORD file_system_flags, LPSTR file_system_name,
                                  DWORD file_system_name_size);

// ---- private-profile files
UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file);
DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_value,
                                      LPSTR buffer, DWORD size, LPCSTR file);
// A NULL `value` deletes the key, and a NULL `key` deletes the whole section.
BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
DWORD WINAPI GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file);
DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR file);

// ---- strings
int WINAPI lstrlenA(LPCSTR text);
// `size` includes the terminator, which is written even when the text is cut: "abcdef" with size 4
// gives "abc".
LPSTR WINAPI lstrcpynA(LPSTR dest, LPCSTR src, int size);
int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...);
