#pragma once

#include "CloudWire.h"

// Answers the server's challenge before a request, and checks an answer on the server's side.
// A keyless mixing of the challenge with the constants of EncryptConstants.h.
class CEncryptPro
{
public:
    // Answers the challenge in place; -1, changing nothing, when it is no challenge.
    static int Decode(ENCRYPT_PACKET* Encrypt);
    // Copies the challenge from buff and answers it; -1 when buff is null or the answer is refused.
    static int Decode(const char* buff, ENCRYPT_PACKET* Encrypt);
    // Whether Encrypt1 answers the challenge Encrypt2; transforms Encrypt2 in place.
    static bool Compare(const ENCRYPT_PACKET* Encrypt1, ENCRYPT_PACKET* Encrypt2);
    // The selector for a handshake request: a random value that leaves emLevel as its remainder by 5.
    static int16_t GenerateRandomLevel(Encrypt_Level emLevel);

private:
    // The level and variant a challenge selects; negative when it selects none.
    static int LevelOf(const ENCRYPT_PACKET& Encrypt);
    static int VariantOf(const ENCRYPT_PACKET& Encrypt);
    static void ApplyLevel(ENCRYPT_PACKET* Encrypt);

    static int Decode_Level_1(ENCRYPT_PACKET* Encrypt);
    static int Decode_Level_2(ENCRYPT_PACKET* Encrypt);
    static int Decode_Level_3(ENCRYPT_PACKET* Encrypt);
    static int Decode_Level_4(ENCRYPT_PACKET* Encrypt);
    static int Decode_Level_5(ENCRYPT_PACKET* Encrypt);

    static void Level_1_Decode_Data1(char* buff, int nLen);
    static void Level_1_Decode_Data2(char* buff, int nLen);
    static void Level_1_Decode_Data3(char* buff, int nLen);
    static void Level_2_Decode_Data1(char* buff, int nLen);
    static void Level_2_Decode_Data2(char* buff, int nLen);
    static void Level_2_Decode_Data3(char* buff, int nLen);
    static void Level_2_Decode(int nVariant, char* buff, int nLen);
    static void Level_3_Decode_Data1(int& nData);
    static void Level_3_Decode_Data2(int& nData);
    static void Level_3_Decode_Data3(int& nData);
    static void Level_4_Decode_Data1(int& nData);
    static void Level_4_Decode_Data2(int& nData);
    static void Level_4_Decode_Data3(int& nData);
    static void Level_5_Decode_Data1(int& nData, char* buff, int nLen);
    static void Level_5_Decode_Data2(int& nData, char* buff, int nLen);
    static void Level_5_Decode_Data3(int& nData, char* buff, int nLen);
};
