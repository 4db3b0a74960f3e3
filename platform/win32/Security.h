// Security vocabulary of advapi32. No such module is registered here, so these are only
// the shapes through which code looks its entry points up at run time.
#pragma once

#include "platform/win32/WinDefs.h"

// Opaque pointers: code here only passes them back to the looked-up entry points.
typedef void* PSID;
typedef void* PSECURITY_DESCRIPTOR;
typedef DWORD SECURITY_INFORMATION;

// Six bytes name the authority that issues a SID. SECURITY_WORLD_SID_AUTHORITY below is an
// aggregate initializer for it.
struct SID_IDENTIFIER_AUTHORITY
{
    BYTE Value[6];
};
typedef SID_IDENTIFIER_AUTHORITY* PSID_IDENTIFIER_AUTHORITY;

struct ACL
{
    BYTE AclRevision;
    BYTE Sbz1;
    WORD AclSize;
    WORD AceCount;
    WORD Sbz2;
};
typedef ACL* PACL;

// The absolute form: owner, group and both ACLs are held as pointers.
// InitializeSecurityDescriptorFunc prepares it with SECURITY_DESCRIPTOR_REVISION, and
// SetSecurityDescriptorDaclFunc sets Dacl.
struct SECURITY_DESCRIPTOR
{
    BYTE Revision;
    BYTE Sbz1;
    WORD Control;
    PSID Owner;
    PSID Group;
    PACL Sacl;
    PACL Dacl;
};

// The values are those of the Windows header, since EXPLICIT_ACCESS_A passes them to
// SetEntriesInAclA unchanged.
enum ACCESS_MODE
{
    NOT_USED_ACCESS = 0,
    GRANT_ACCESS = 1,
    SET_ACCESS = 2,
    DENY_ACCESS = 3,
    REVOKE_ACCESS = 4
};

enum MULTIPLE_TRUSTEE_OPERATION
{
    NO_MULTIPLE_TRUSTEE = 0,
    TRUSTEE_IS_IMPERSONATE = 1
};

enum TRUSTEE_FORM
{
    TRUSTEE_IS_SID = 0,
    TRUSTEE_IS_NAME = 1
};

enum TRUSTEE_TYPE
{
    TRUSTEE_IS_UNKNOWN = 0,
    TRUSTEE_IS_USER = 1,
    TRUSTEE_IS_GROUP = 2,
    TRUSTEE_IS_DOMAIN = 3,
    TRUSTEE_IS_ALIAS = 4,
    TRUSTEE_IS_WELL_KNOWN_GROUP = 5
};

// TrusteeForm says how ptstrName is read: with TRUSTEE_IS_SID it holds a PSID cast to LPSTR, with
// TRUSTEE_IS_NAME a name.
struct TRUSTEE_A
{
    TRUSTEE_A* pMultipleTrustee;
    MULTIPLE_TRUSTEE_OPERATION MultipleTrusteeOperation;
    TRUSTEE_FORM TrusteeForm;
    TRUSTEE_TYPE TrusteeType;
    LPSTR ptstrName;
};

// One entry for SetEntriesInAclA. The rights go in grfAccessPermissions, and grfAccessMode says
// how they merge with the old ACL. grfInheritance holds flags such as
// SUB_CONTAINERS_AND_OBJECTS_INHERIT.
struct EXPLICIT_ACCESS_A
{
    DWORD grfAccessPermissions;
    ACCESS_MODE grfAccessMode;
    DWORD grfInheritance;
    TRUSTEE_A Trustee;
};
typedef EXPLICIT_ACCESS_A* PEXPLICIT_ACCESS_A;

#define SECURITY_WORLD_SID_AUTHORITY {0, 0, 0, 0, 0, 1}
#define SECURITY_WORLD_RID 0x00000000
#define SECURITY_DESCRIPTOR_REVISION 1
#define DACL_SECURITY_INFORMATION 0x00000004
#define SUB_CONTAINERS_AND_OBJECTS_INHERIT 0x3
// STANDARD_RIGHTS_ALL | SPECIFIC_RIGHTS_ALL together cover every standard and object-specific
// right bit.
#define STANDARD_RIGHTS_ALL 0x001F0000
#define SPECIFIC_RIGHTS_ALL 0x0000FFFF
#ifndef ERROR_SUCCESS
// Guarded because WinDefs.h, included above, defines it too.
#define ERROR_SUCCESS 0
#endif

// Entry points looked up with GetProcAddress.
typedef BOOL (*SetFileSecurityAFunc)(LPCSTR theFileName, SECURITY_INFORMATION theInformation,
                                      PSECURITY_DESCRIPTOR theDescriptor);
typedef BOOL (*SetSecurityDescriptorDaclFunc)(PSECURITY_DESCRIPTOR theDescriptor, BOOL theDaclPresent,
                                               PACL theDacl, BOOL theDaclDefaulted);
typedef BOOL (*InitializeSecurityDescriptorFunc)(PSECURITY_DESCRIPTOR theDescriptor, DWORD theRevision);
// The call always takes eight sub-authorities, but only the first theSubAuthorityCount are used.
// The SID it returns is released with FreeSidFunc.
typedef BOOL (*AllocateAndInitializeSidFunc)(PSID_IDENTIFIER_AUTHORITY theAuthority, BYTE theSubAuthorityCount,
                                              DWORD theSubAuthority0, DWORD theSubAuthority1,
                                              DWORD theSubAuthority2, DWORD theSubAuthority3,
                                              DWORD theSubAuthority4, DWORD theSubAuthority5,
                                              DWORD theSubAuthority6, DWORD theSubAuthority7, PSID* theSid);
// Unlike the BOOL calls, this returns an error code, ERROR_SUCCESS on success. The new ACL comes
// back through theNewAcl.
typedef DWORD (*SetEntriesInAclAFunc)(ULONG theCount, PEXPLICIT_ACCESS_A theEntries, PACL theOldAcl,
                                      PACL* theNewAcl);
typedef LPVOID (*FreeSidFunc)(PSID theSid);
