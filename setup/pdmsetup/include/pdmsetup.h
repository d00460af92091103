// Setup functions for a product-data-management installer: services, COM+
// applications and processes, accounts and rights, the database
// fingerprint, aliases and identity, files, registry paths and the host, the
// setup log and COM server registration. Texts are 8-bit and zero-ended;
// booleans have a fixed width per function: 8-bit (1 true), 16-bit and 32-bit
// (-1 true); output texts go into caller buffers of size + 1 bytes.
#pragma once

#include <cstdint>

extern "C" {
typedef uint8_t PdmBool8;
typedef int16_t PdmBool16;
typedef int32_t PdmBool32;
typedef void (*PdmFileRoutine)(const char* path, int32_t value1, int32_t value2);

// Services, COM+ applications and processes.
PdmBool8 StopServiceAndDependents(const char* service, const char* rootName, const char* keyPath);
PdmBool8 StartServiceAndDependents(const char* service, const char* rootName, const char* keyPath);
PdmBool8 ShutdownApplication(const char* application);
PdmBool32 ProcessIsRunning(char* names, char* message, int32_t size);
void ActivateAndCloseWord(int32_t useRunning);

// Accounts, rights and key security.
PdmBool16 UserHasRight(const char* account, const char* right);
int32_t AddSecurityToRegistryKey(const char* objectName, const char* trustee);
const char* GetGroupNameBySid(int32_t unused1, int32_t unused2);
PdmBool8 ValidateUser(const char* directory, const char* user, const char* password);

// Database fingerprint, aliases and identity.
PdmBool16 StoreDBCRCData(const char* connection, const char* file);
PdmBool16 CheckDBCRCData(const char* connection, const char* file);
PdmBool16 UpdateBdeAlias(const char* alias);
PdmBool16 DeleteBdeAlias(const char* alias);
PdmBool16 GetBDEDatabaseInfo(const char* alias, char* password, char* name, int32_t nameSize, char* id,
                             int32_t idSize, char* replica, int32_t replicaSize);
PdmBool16 GetADODatabaseInfo(const char* connection, char* password, char* name, int32_t nameSize, char* id,
                             int32_t idSize, char* replica, int32_t replicaSize);

// Files, registry path and host.
int32_t KwelCopyFile(const char* source, const char* destination, int32_t overwrite);
void KwelRemoveDirectory(const char* folder);
void ProcessOnFiles(const char* folder, PdmFileRoutine routine, int32_t value1, int32_t value2);
void SetFileAttr(const char* folder, uint32_t set, uint32_t clear);
PdmBool8 IsFileAlreadyOpen(const char* path);
uint32_t GetLastWinError(char* message, int32_t size);
PdmBool32 UpdateRegistryPath(uintptr_t rootKey, const char* subkey, const char* path);
const char* GetHostName_d();
const char* GetIpAddress_d(const char* host);

// Setup log and COM server registration.
PdmBool16 LogAddSharedFile(const char* logFile, const char* featurePath, const char* sharedFile);
PdmBool16 KwelTegSvr(const char* file, const char* options, char* message, int32_t size);
}

namespace pdmsetup {
// Copies text into a caller buffer of size + 1 bytes: at most `size`
// characters and a zero; nothing for a null buffer or a negative size.
void CopyOut(char* buffer, int32_t size, const char* text);
// The system's text for an error code, without its final line break.
const char* ErrorText(uint32_t code, char* buffer, int32_t size);
}  // namespace pdmsetup
