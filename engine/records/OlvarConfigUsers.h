#pragma once

// Device configuration records of the device's own user accounts and groups.

#include <cstdint>

constexpr int kOlvarDeviceRights = 200;
constexpr int kOlvarDeviceGroups = 50;
constexpr int kOlvarDeviceUsers = 60;

// The key of one right the device knows, for example "Monitor_01".
struct tagOlvar_Opr_Right
{
    char name[32];
};
static_assert(sizeof(tagOlvar_Opr_Right) == 32);

// A group; the device identifies it by name.
struct tagOlvar_UserGroupInfo
{
    int32_t rigthNum;
    char memo[32];
    char name[32];
    char rights[kOlvarDeviceRights][32];
};
static_assert(sizeof(tagOlvar_UserGroupInfo) == 6468);

// A user; the device identifies it by name.
struct tagOlvar_DeviceUserInfo
{
    int32_t rigthNum;
    char rights[kOlvarDeviceRights][32];
    char Groupname[32];
    char memo[32];
    char name[32];
    char passWord[32];
    uint8_t reserved;
    uint8_t shareable;
};
static_assert(sizeof(tagOlvar_DeviceUserInfo) == 6536);

// Every right, group and user of the device.
struct tagOlvar_UserManageInfo
{
    int32_t rigthNum;
    tagOlvar_Opr_Right rightList[kOlvarDeviceRights];
    int32_t groupNum;
    tagOlvar_UserGroupInfo groupList[kOlvarDeviceGroups];
    int32_t userNum;
    tagOlvar_DeviceUserInfo userList[kOlvarDeviceUsers];
};
static_assert(sizeof(tagOlvar_UserManageInfo) == 721972);

// A group by its present name and its new state.
struct tagOlvar_ConfigModifyGroup
{
    char GroupName[32];
    tagOlvar_UserGroupInfo Group;
};
static_assert(sizeof(tagOlvar_ConfigModifyGroup) == 6500);

// A user by its present name and its new state.
struct tagOlvar_ConfigModifyUser
{
    char UserName[32];
    tagOlvar_DeviceUserInfo User;
};
static_assert(sizeof(tagOlvar_ConfigModifyUser) == 6568);

struct tagOlvar_ConfigModifyPassword
{
    char sUserName[32];
    char Password[32];
    char NewPassword[32];
};
static_assert(sizeof(tagOlvar_ConfigModifyPassword) == 96);
