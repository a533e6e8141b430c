// The shortest text of a real, computed as Raffaello Giulietti's
// "Schubfach" method does: the value's rounding interval (the reals that
// read back as it) is scaled by a power of ten taken from a table, one
// length shorter than the scaled value and the scaled value's own length are
// tried, and the digits are then laid out as std::to_chars lays them out.
// Values from 2^53 (floats: 2^24) up, whose plain notation to_chars writes
// with every digit of the exact integer, and NaN and infinities go to
// std::to_chars itself.
#include "collada/internal/kcolladashortestreal.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zevude_2006_11_1 {

namespace {

// 10^-k = b * 2^r with 2^125 <= b < 2^126, for k from kLeastPower to
// kGreatestPower: floor(b) + 1, split into its upper and lower 63 bits.
constexpr int kLeastPower = -324;
// The two bounds fix the size of kPowers, 292 + 324 + 1 = 617 entries, and the entry for k sits at
// index k - kLeastPower: k = -324 at 0, k = 0 at 324. Changing a bound without the table shifts
// the lookups, leaves zero entries at the end or fails to compile.
constexpr int kGreatestPower = 292;
// One 126-bit multiplier g = upper * 2^63 + lower. Both halves stay below 2^63, which leaves
// RoundToOdd a spare top bit to catch the carry between its partial products and lets
// ShortestOfFloat add one to upper without overflow.
struct Power {
  uint64_t upper;
  uint64_t lower;
};
// The power of two r is not stored: ShortestOf makes up for it with the shift h, found through
// FloorLog2Pow10. For k = 0 the multiplier is 2^125 + 1, so upper is 2^62 and lower is 1. The
// added one puts an entry just above the true power. For an exact power it has no effect in
// RoundToOdd: a lower half of 1 times a 64-bit scaled value has nothing in its upper 64 bits.
constexpr Power kPowers[kGreatestPower - kLeastPower + 1] = {
    {0x4f0cedc95a718dd4u, 0x5b01e8b09aa0d1b5u},  // -324
    {0x7e7b160ef71c1621u, 0x119ca780f767b5eeu},  // -323
    {0x652f44d8c5b011b4u, 0x0e16ec672c52f7f2u},  // -322
    {0x50f29d7a37c00e29u, 0x581256b8f0425ff5u},  // -321
    {0x40c21794f96671bau, 0x79a84560c0351991u},  // -320
    {0x679cf287f570b5f7u, 0x75da089acd21c281u},  // -319
    {0x52e3f5399126f7f9u, 0x44ae6d48a41b0201u},  // -318
    {0x424ff76140ebf994u, 0x36f1f106e9af34cdu},  // -317
    {0x6a198bcece465c20u, 0x57e981a4a918547bu},  // -316
    {0x54e13ca571d1e34du, 0x2cbace1d541376c9u},  // -315
    {0x43e763b78e4182a4u, 0x23c8a4e44342c56eu},  // -314
    {0x6ca56c58e39c043au, 0x060dd4a06b9e08b0u},  // -313
    {0x56eabd13e9499cfbu, 0x1e7176e6bc7e6d59u},  // -312
    {0x458897432107b0c8u, 0x7ec12bebc9febde1u},  // -311
    {0x6f40f20501a5e7a7u, 0x7e01dfdfa9979635u},  // -310
    {0x5900c19d9aeb1fb9u, 0x4b34b319547944f7u},  // -309
    {0x4733ce17af227fc7u, 0x55c3c27aa9fa9d93u},  // -308
    {0x71ec7cf2b1d0cc72u, 0x560603f7765dc8eau},  // -307
    {0x5b2397288e40a38eu, 0x7804cff92b7e3a55u},  // -306
    {0x48e945ba0b66e93fu, 0x13370cc755fe9511u},  // -305
    {0x74a86f90123e41feu, 0x51f1ae0bbcca881bu},  // -304
    {0x5d538c7341cb67feu, 0x74c1580963d539afu},  // -303
    {0x4aa93d29016f8665u, 0x43cde0078310faf3u},  // -302
    {0x77752ea8024c0a3cu, 0x0616333f381b2b1eu},  // -301
    {0x5f90f22001d66e96u, 0x3811c298f9af55b1u},  // -300
    {0x4c73f4e667debedeu, 0x600e35472e25de28u},  // -299
    {0x7a532170a6313164u, 0x3349eed849d6303fu},  // -298
    {0x61dc1ac084f42783u, 0x42a18be03b11c033u},  // -297
    {0x4e49af006a5cec69u, 0x1bb46fe695a7ccf5u},  // -296
    {0x7d42b19a43c7e0a8u, 0x2c53e63dbc3fae55u},  // -295
    {0x64355ae1cfd31a20u, 0x237651cafcffbeaau},  // -294
    {0x502aaf1b0ca8e1b3u, 0x35f8416f30cc9888u},  // -293
    {0x402225af3d53e7c2u, 0x5e603458f3d6e06du},  // -292
    {0x669d0918621fd937u, 0x4a3386f4b957cd7bu},  // -291
    {0x52173a79e8197a92u, 0x6e8f9f2a2ddfd796u},  // -290
    {0x41ac2ec7ece12edbu, 0x720c7f54f17fdfabu},  // -289
    {0x69137e0cae3517c6u, 0x1ce0cbbb1bffcc45u},  // -288
    {0x540f980a24f74638u, 0x171a3c95afffd69eu},  // -287
    {0x433facd4ea5f6b60u, 0x127b63aaf3331218u},  // -286
    {0x6b991487dd657899u, 0x6a5f05de51eb5026u},  // -285
    {0x5614106cb11dfa14u, 0x5518d17ea7ef7352u},  // -284
    {0x44dcd9f08db194ddu, 0x2a7a41321ff2c2a8u},  // -283
    {0x6e2e2980e2b5bafbu, 0x5d906850331e043fu},  // -282
    {0x5824ee00b55e2f2fu, 0x647386a68f4b3699u},  // -281
    {0x4683f19a2ab1bf59u, 0x36c2d21ed908f87bu},  // -280
    {0x70d31c29dde93228u, 0x579e1cfe280e5a5du},  // -279
    {0x5a427cee4b20f4edu, 0x2c7e7d98200b7b7eu},  // -278
    {0x483530bea280c3f1u, 0x09fecae019a2c932u},  // -277
    {0x73884dfdd0ce064eu, 0x43314499c29e0eb6u},  // -276
    {0x5c6d0b3173d8050bu, 0x4f5a9d47cee4d891u},  // -275
    {0x49f0d5c129799da2u, 0x72aee4397250ad41u},  // -274
    {0x764e22cea8c295d1u, 0x377e39f583b44868u},  // -273
    {0x5ea4e8a553cede41u, 0x12cb61913629d387u},  // -272
    {0x4bb72084430be500u, 0x756f8140f8217605u},  // -271
    {0x792500d39e796e67u, 0x6f18cece59cf233cu},  // -270
    {0x60ea670fb1fabeb9u, 0x3f470bd847d8e8fdu},  // -269
    {0x4d885272f4c89894u, 0x329f3cad064720cau},  // -268
    {0x7c0d50b7ee0dc0edu, 0x37652de1a3a50143u},  // -267
    {0x633dda2cbe716724u, 0x2c50f1814fb73436u},  // -266
    {0x4f64ae8a31f45283u, 0x3d0d8e010c92902bu},  // -265
    {0x7f077da9e986ea6bu, 0x7b48e334e0ea8045u},  // -264
    {0x659f97bb2138bb89u, 0x49071c2a4d88669du},  // -263
    {0x514c796280fa2fa1u, 0x20d27ceea46d1ee4u},  // -262
    {0x4109fab533fb594du, 0x670eca58838a7f1du},  // -261
    {0x680ff788532bc216u, 0x0b4add5a6c10cb62u},  // -260
    {0x533ff939dc2301abu, 0x22a24aaebcda3c4eu},  // -259
    {0x4299942e49b59aefu, 0x354ea22563e1c9d8u},  // -258
    {0x6a8f537d42bc2b18u, 0x554a9d089fcfa95au},  // -257
    {0x553f75fdcefcef46u, 0x776ee406e63fbaaeu},  // -256
    {0x4432c4cb0bfd8c38u, 0x5f8be99f1e996225u},  // -255
    {0x6d1e07ab466279f4u, 0x327975cb64289d08u},  // -254
    {0x574b3955d1e86190u, 0x28612b091ced4a6du},  // -253
    {0x45d5c777db204e0du, 0x06b4226db0bdd524u},  // -252
    {0x6fbc72595e9a167bu, 0x24536a491ac95506u},  // -251
    {0x59638eade54811fcu, 0x1d0f883a7bd44405u},  // -250
    {0x4782d88b1dd34196u, 0x4a72d361fca9d004u},  // -249
    {0x726af411c952028au, 0x43eaebcffaa94cd3u},  // -248
    {0x5b88c3416ddb353bu, 0x4fef230cc88770a9u},  // -247
    {0x493a35cdf17c2a96u, 0x0cbf4f3d6d3926eeu},  // -246
    {0x7529efafe8c6aa89u, 0x61321862485b717cu},  // -245
    {0x5dbb262653d22207u, 0x675b46b506af8dfdu},  // -244
    {0x4afc1e850fdb4e6cu, 0x52af6bc405593e64u},  // -243
    {0x77f9ca6e7fc54a47u, 0x377f12d33bc1fd6du},  // -242
    {0x5ffb085866376e9fu, 0x45ff42429634cabdu},  // -241
    {0x4cc8d379eb5f8bb2u, 0x6b329b68782a3bcbu},  // -240
    {0x7adaebf64565ac51u, 0x2b842bda59dd2c77u},  // -239
    {0x6248bcc5045156a7u, 0x3c69bcaeae4a89f9u},  // -238
    {0x4ea0970403744552u, 0x6387ca25583ba194u},  // -237
    {0x7dcdbe6cd253a21eu, 0x05a6103bc05f68edu},  // -236
    {0x64a498570ea94e7eu, 0x37b80cfc99e5ed8au},  // -235
    {0x5083ad1272210b98u, 0x2c933d96e184be08u},  // -234
    {0x40695741f4e73c79u, 0x7075cadf1ad09807u},  // -233
    {0x670ef2032171fa5cu, 0x4d8944982ae759a4u},  // -232
    {0x52725b35b45b2eb0u, 0x3e076a135585e150u},  // -231
    {0x41f515c49048f226u, 0x64d2bb42aad1810du},  // -230
    {0x698822d41a0e503eu, 0x07b7920444826815u},  // -229
    {0x546ce8a9ae71d9cbu, 0x1fc60e69d0685344u},  // -228
    {0x438a53baf1f4ae3cu, 0x196b3ebb0d20429du},  // -227
    {0x6c1085f7e9877d2du, 0x0f11fdf815006a94u},  // -226
    {0x56739e5fee05fdbdu, 0x58db319344005543u},  // -225
    {0x45294b7ff19e6497u, 0x60af5adc3666aa9cu},  // -224
    {0x6ea878ccb5ca3a8cu, 0x344bc4938a3dddc7u},  // -223
    {0x5886c70a2b082ed6u, 0x5d096a0fa1cb17d2u},  // -222
    {0x46d238d4ef39bf12u, 0x173abb3fb4a27975u},  // -221
    {0x71505aee4b8f981du, 0x0b912b992103f588u},  // -220
    {0x5aa6af25093face4u, 0x0940efadb4032ad3u},  // -219
    {0x488558ea6dcc8a50u, 0x07672624900288a9u},  // -218
    {0x74088e43e2e0dd4cu, 0x723ea36db337410eu},  // -217
    {0x5cd3a5031be71770u, 0x5b654f8af5c5cda5u},  // -216
    {0x4a42ea68e31f45f3u, 0x62b772d5916b0aebu},  // -215
    {0x76d1770e38320986u, 0x0458b7bc1bde77ddu},  // -214
    {0x5f0df8d82cf4d46bu, 0x1d13c630164b9318u},  // -213
    {0x4c0b2d79bd90a9efu, 0x30dc9e8cdea2dc13u},  // -212
    {0x79ab7bf5fc1aa97fu, 0x0160fdae31049351u},  // -211
    {0x6155fcc4c9aeedffu, 0x1ab3fe24f403a90eu},  // -210
    {0x4dde63d0a158be65u, 0x6229981d9002eda5u},  // -209
    {0x7c97061a9bc130a2u, 0x69dc2695b337e2a1u},  // -208
    {0x63ac04e2163426e8u, 0x54b01ede28f9821bu},  // -207
    {0x4fbcd0b4de901f20u, 0x43c018b1ba6134e2u},  // -206
    {0x7f9481216419cb67u, 0x1f99c11c5d68549du},  // -205
    {0x6610674de9ae3c52u, 0x4c7b00e37ded107eu},  // -204
    {0x51a6b90b21583042u, 0x09fc00b5fe574065u},  // -203
    {0x41522da2811359ceu, 0x3b3000919845cd1du},  // -202
    {0x68837c3734ebc2e3u, 0x784ccdb5c06fae95u},  // -201
    {0x539c635f5d8968b6u, 0x2d0a3e2b00595877u},  // -200
    {0x42e382b2b13aba2bu, 0x3da1cb5599e11393u},  // -199
    {0x6b059deab52ac378u, 0x629c7888f634ec1eu},  // -198
    {0x559e17eef755692du, 0x3549fa072b5d89b1u},  // -197
    {0x447e798bf91120f1u, 0x1107fb38ef7e07c1u},  // -196
    {0x6d9728dff4e834b5u, 0x01a65ec17f300c68u},  // -195
    {0x57ac20b32a535d5du, 0x4e1eb23465c009edu},  // -194
    {0x46234d5c21dc4ab1u, 0x24e55b5d1e333b24u},  // -193
    {0x70387bc69c93aab5u, 0x216ef894fd1ec506u},  // -192
    {0x59c6c96bb076222au, 0x4df2607730e56a6cu},  // -191
    {0x47d23abc8d2b4e88u, 0x3e5b805f5a5121f0u},  // -190
    {0x72e9f79415121740u, 0x63c59a322a1b697fu},  // -189
    {0x5bee5fa9aa74df67u, 0x03047b5b54e2baccu},  // -188
    {0x498b7fbaeec3e5ecu, 0x0269fc4910b5623du},  // -187
    {0x75abff917e063cacu, 0x6a432d41b45569fbu},  // -186
    {0x5e2332dacb38308au, 0x21cf5767c37787fcu},  // -185
    {0x4b4f5be23c2cf3a1u, 0x67d912b9692c6ccau},  // -184
    {0x787ef969f9e185cfu, 0x595b5128a8471476u},  // -183
    {0x60659454c7e79e3fu, 0x6115da86ed05a9f8u},  // -182
    {0x4d1e1043d31fb1ccu, 0x4dab1538bd9e2193u},  // -181
    {0x7b634d3951cc4fadu, 0x62ab552795c9cf52u},  // -180
    {0x62b5d7610e3d0c8bu, 0x0222aa86116e3f75u},  // -179
    {0x4ef7df80d830d6d5u, 0x4e822204dabe992au},  // -178
    {0x7e59659af38157bcu, 0x17369cd49130f510u},  // -177
    {0x65145148c2cddfc9u, 0x5f5ee3dd40f3f740u},  // -176
    {0x50dd0dd3cf0b196eu, 0x1918b64a9a5cc5cdu},  // -175
    {0x40b0d7dca5a27abeu, 0x4746f83baeb09e3eu},  // -174
    {0x678159610903f797u, 0x253e59f91780fd2fu},  // -173
    {0x52cde11a6d9cc612u, 0x50feae60df9a6426u},  // -172
    {0x423e4daebe1704dbu, 0x5a65584d7faeb685u},  // -171
    {0x69fd4917968b3af9u, 0x10a226e265e4573bu},  // -170
    {0x54caa0dfaba29594u, 0x0d4e8581eb1d1295u},  // -169
    {0x43d54d7fbc821143u, 0x243ed134bc174211u},  // -168
    {0x6c887bff94034ed2u, 0x06cae85460253682u},  // -167
    {0x56d396661002a574u, 0x6bd586a9e6842b9bu},  // -166
    {0x457611eb40021df7u, 0x09779eee52035616u},  // -165
    {0x6f234fdeccd02ff1u, 0x5bf297e3b66bbcefu},  // -164
    {0x58e90cb23d73598eu, 0x165bacb62b8963f3u},  // -163
    {0x4720d6f4fdf5e13eu, 0x451623c4efa11cc2u},  // -162
    {0x71ce24bb2fefcecau, 0x3b569fa17f682e03u},  // -161
    {0x5b0b5095bff30bd5u, 0x15dee61acc535803u},  // -160
    {0x48d5da11665c0977u, 0x2b18b8157042accfu},  // -159
    {0x74895ce8a3c6758bu, 0x5e8df355806aae18u},  // -158
    {0x5d3ab0ba1c9ec46fu, 0x653e5c4466bbbe7au},  // -157
    {0x4a955a2e7d4bd059u, 0x3765169d1efc9861u},  // -156
    {0x77555d172edfb3c2u, 0x256e8a94fe60f3cfu},  // -155
    {0x5f777dac257fc301u, 0x6abed543feb3f63fu},  // -154
    {0x4c5f97bceacc9c01u, 0x3bcbddcffef65e99u},  // -153
    {0x7a328c6177adc668u, 0x5fac961997f0975bu},  // -152
    {0x61c209e792f16b86u, 0x7fbd44e1465a12afu},  // -151
    {0x4e34d4b9425abc6bu, 0x7fca9d810514dbbfu},  // -150
    {0x7d21545b9d5dfa46u, 0x32ddc8ce6e87c5ffu},  // -149
    {0x641aa9e2e44b2e9eu, 0x5be4a0a525396b32u},  // -148
    {0x501554b5836f587eu, 0x7cb6e6ea842def5cu},  // -147
    {0x4011109135f2ad32u, 0x30925255368b25e3u},  // -146
    {0x6681b41b89844850u, 0x4db6ea21f0dea304u},  // -145
    {0x52015ce2d469d373u, 0x57c5881b2718826au},  // -144
    {0x419ab0b576bb0f8fu, 0x5fd139af527a01efu},  // -143
    {0x68f781225791b27fu, 0x4c81f5e550c3364au},  // -142
    {0x53f9341b79415b99u, 0x239b2b1dda35c508u},  // -141
    {0x432dc3492dcde2e1u, 0x02e288e4ae916a6du},  // -140
    {0x6b7c6ba849496b01u, 0x516a74a1174f10aeu},  // -139
    {0x55fd22ed076def34u, 0x4121f6e745d8da25u},  // -138
    {0x44ca82573924bf5du, 0x1a8192529e4714ebu},  // -137
    {0x6e10d08b8ea1322eu, 0x5d9c1d50fd3e87ddu},  // -136
    {0x580d73a2d880f4f2u, 0x17b01773fdcb9fe4u},  // -135
    {0x4671294f139a5d8eu, 0x4626792997d61984u},  // -134
    {0x70b50ee4ec2a2f4au, 0x3d0a5b75bfbcf59fu},  // -133
    {0x5a2a7250bcee8c3bu, 0x4a6eaf916630c47fu},  // -132
    {0x4821f50d63f209c9u, 0x21f2260deb5a36ccu},  // -131
    {0x736988156cb6760eu, 0x69837016455d247au},  // -130
    {0x5c546cddf091f80bu, 0x6e02c011d1175062u},  // -129
    {0x49dd23e4c074c66fu, 0x719bccdb0dac404eu},  // -128
    {0x762e9fd467213d7fu, 0x68f947c4e2ad33b0u},  // -127
    {0x5e8bb3105280fdffu, 0x6d94396a4ef0f627u},  // -126
    {0x4ba2f5a6a8673199u, 0x3e102deea58d91b9u},  // -125
    {0x7904bc3dda3eb5c2u, 0x3019e3176f48e927u},  // -124
    {0x60d09697e1cbc49bu, 0x4014b5ac590720ecu},  // -123
    {0x4d73abacb4a303afu, 0x4cdd5e237a6c1a57u},  // -122
    {0x7bec45e12104d2b2u, 0x47c8969f2a46908au},  // -121
    {0x63236b1a80d0a88eu, 0x6ca0787f5505406fu},  // -120
    {0x4f4f88e200a6ed3fu, 0x0a19f9ff773766bfu},  // -119
    {0x7ee5a7d0010b1531u, 0x5cf65ccbf1f23dfeu},  // -118
    {0x6584864000d5aa8eu, 0x172b7d6ff4c1cb32u},  // -117
    {0x5136d1cccd77bba4u, 0x78ef978cc3ce3c28u},  // -116
    {0x40f8a7d70ac62fb7u, 0x13f2dfa3cfd83020u},  // -115
    {0x67f43fbe77a37f8bu, 0x398499061959e699u},  // -114
    {0x5329cc985fb5ffa2u, 0x6136e0d1ade18548u},  // -113
    {0x4287d6e04c91994fu, 0x00f8b3daf181376du},  // -112
    {0x6a72f166e0e8f54bu, 0x1b27862b1c01f247u},  // -111
    {0x5528c11f1a53f76fu, 0x2f52d1bc1667f506u},  // -110
    {0x44209a7f48432c59u, 0x0c424163451ff738u},  // -109
    {0x6d00f7320d3846f4u, 0x7a039bd208332526u},  // -108
    {0x5733f8f4d76038c3u, 0x7b361641a028ea85u},  // -107
    {0x45c32d90ac4cfa36u, 0x2f5e78348020bb9eu},  // -106
    {0x6f9eaf4de07b29f0u, 0x4bca59ed99cdf8fcu},  // -105
    {0x594bbf71806287f3u, 0x563b7b247b0b2d96u},  // -104
    {0x476fcc5acd1b9ff6u, 0x11c92f50626f57acu},  // -103
    {0x724c7a2ae1c5ccbdu, 0x02db7ee703e55912u},  // -102
    {0x5b7061bbe7d17097u, 0x1be2cbec031de0dcu},  // -101
    {0x4926b496530df3acu, 0x164f09899c17e716u},  // -100
    {0x750aba8a1e7cb913u, 0x3d4b4275c68ca4f0u},  // -99
    {0x5da22ed4e530940fu, 0x4aa29b916ba3b726u},  // -98
    {0x4ae825771dc07672u, 0x6ee87c74561c9285u},  // -97
    {0x77d9d58b62cd8a51u, 0x3173fa53bcfa8408u},  // -96
    {0x5fe177a2b5713b74u, 0x278ffb7630c869a0u},  // -95
    {0x4cb45fb55df42f90u, 0x1fa662c4f3d387b3u},  // -94
    {0x7aba32bbc986b280u, 0x32a3d13b1fb8d91fu},  // -93
    {0x622e8efca1388ecdu, 0x0ee9742f4c93e0e6u},  // -92
    {0x4e8ba596e760723du, 0x58bac3590a0fe71eu},  // -91
    {0x7dac3c24a5671d2fu, 0x412ad228101971c9u},  // -90
    {0x6489c9b6eab8e426u, 0x00ef0e8673478e3bu},  // -89
    {0x506e3af8bbc71cebu, 0x1a58d86b8f6c71c9u},  // -88
    {0x40582f2d6305b0bcu, 0x1513e0560c56c16eu},  // -87
    {0x66f37eaf04d5e793u, 0x3b530089ad579be2u},  // -86
    {0x525c6558d0ab1fa9u, 0x15dc006e2446164fu},  // -85
    {0x41e384470d55b2edu, 0x5e4999f1b69e783fu},  // -84
    {0x696c06d81555eb15u, 0x7d428fe92430c065u},  // -83
    {0x54566be0111188deu, 0x31020cba835a3384u},  // -82
    {0x4378564cda746d7eu, 0x5a680a2ecf7b5c69u},  // -81
    {0x6bf3bd47c3ed7bfdu, 0x770cdd17b25efa42u},  // -80
    {0x565c976c9cbdfccbu, 0x1270b0dfc1e59502u},  // -79
    {0x4516df8a16fe63d5u, 0x5b8d5a4c9b1e10ceu},  // -78
    {0x6e8aff4357fd6c89u, 0x127bc3adc4fce7b0u},  // -77
    {0x586f329c466456d4u, 0x0ec96957d0ca52f3u},  // -76
    {0x46bf5bb038504576u, 0x3f07877973d50f29u},  // -75
    {0x71322c4d26e6d58au, 0x31a5a58f1fbb4b75u},  // -74
    {0x5a8e89d75252446eu, 0x5aeaead8e62f6f91u},  // -73
    {0x487207df750e9d25u, 0x2f22557a51bf8c74u},  // -72
    {0x73e9a63254e42ea2u, 0x1836ef2a1c65ad86u},  // -71
    {0x5cbaeb5b771cf21bu, 0x2cf8bf54e3848ad2u},  // -70
    {0x4a2f22af927d8e7cu, 0x23fa32aa4f9d3bdbu},  // -69
    {0x76b1d118ea627d93u, 0x5329eaaa18fb92f8u},  // -68
    {0x5ef4a74721e86476u, 0x0f54bbbb472fa8c6u},  // -67
    {0x4bf6ec38e7ed1d2bu, 0x25dd62fc38f2ed6cu},  // -66
    {0x798b138e3fe1c845u, 0x22fbd1938e517bdfu},  // -65
    {0x613c0fa4ffe7d36au, 0x4f2fdadc71dac97fu},  // -64
    {0x4dc9a61d998642bbu, 0x58f3157d27e23accu},  // -63
    {0x7c75d695c2706ac5u, 0x74b82261d969f7adu},  // -62
    {0x63917877cec0556bu, 0x10934eb4adee5fbeu},  // -61
    {0x4fa793930bcd1122u, 0x4075d8908b251965u},  // -60
    {0x7f7285b812e1b504u, 0x00bc8db411d4f56eu},  // -59
    {0x65f537c675815d9cu, 0x66fd3e29a7dd9125u},  // -58
    {0x5190f96b91344ae3u, 0x6bfdcb54864ada84u},  // -57
    {0x4140c78940f6a24fu, 0x6ffe3c439ea2486au},  // -56
    {0x6867a5a867f103b2u, 0x7ffd2d38fdd073dcu},  // -55
    {0x53861e2053273628u, 0x6664242d97d9f64au},  // -54
    {0x42d1b1b375b8f820u, 0x51e9b68adfe191d5u},  // -53
    {0x6ae91c5255f4c034u, 0x1ca924116635b621u},  // -52
    {0x558749db77f70029u, 0x63ba83411e915e81u},  // -51
    {0x446c3b15f9926687u, 0x6962029a7edab201u},  // -50
    {0x6d79f82328ea3da6u, 0x0f03375d97c45001u},  // -49
    {0x5794c6828721caebu, 0x259c2c4adfd04001u},  // -48
    {0x46109eced2816f22u, 0x5149bd08b30d0001u},  // -47
    {0x701a97b150cf1837u, 0x3542c80deb480001u},  // -46
    {0x59aedfc10d7279c5u, 0x7768a00b22a00001u},  // -45
    {0x47bf19673df52e37u, 0x79208008e8800001u},  // -44
    {0x72cb5bd86321e38cu, 0x5b67334174000001u},  // -43
    {0x5bd5e313828182d6u, 0x7c528f6790000001u},  // -42
    {0x4977e8dc68679bdfu, 0x16a872b940000001u},  // -41
    {0x758ca7c70d7292feu, 0x5773eac200000001u},  // -40
    {0x5e0a1fd271287598u, 0x45f6556800000001u},  // -39
    {0x4b3b4ca85a86c47au, 0x04c5112000000001u},  // -38
    {0x785ee10d5da46d90u, 0x07a1b50000000001u},  // -37
    {0x604be73de4838ad9u, 0x52e7c40000000001u},  // -36
    {0x4d0985cb1d3608aeu, 0x0f1fd00000000001u},  // -35
    {0x7b426fab61f00de3u, 0x31cc800000000001u},  // -34
    {0x629b8c891b267182u, 0x5b0a000000000001u},  // -33
    {0x4ee2d6d415b85aceu, 0x7c08000000000001u},  // -32
    {0x7e37be2022c0914bu, 0x1340000000000001u},  // -31
    {0x64f964e68233a76fu, 0x2900000000000001u},  // -30
    {0x50c783eb9b5c85f2u, 0x5400000000000001u},  // -29
    {0x409f9cbc7c4a04c2u, 0x1000000000000001u},  // -28
    {0x6765c793fa10079du, 0x0000000000000001u},  // -27
    {0x52b7d2dcc80cd2e4u, 0x0000000000000001u},  // -26
    {0x422ca8b0a00a4250u, 0x0000000000000001u},  // -25
    {0x69e10de76676d080u, 0x0000000000000001u},  // -24
    {0x54b40b1f852bda00u, 0x0000000000000001u},  // -23
    {0x43c33c1937564800u, 0x0000000000000001u},  // -22
    {0x6c6b935b8bbd4000u, 0x0000000000000001u},  // -21
    {0x56bc75e2d6310000u, 0x0000000000000001u},  // -20
    {0x4563918244f40000u, 0x0000000000000001u},  // -19
    {0x6f05b59d3b200000u, 0x0000000000000001u},  // -18
    {0x58d15e1762800000u, 0x0000000000000001u},  // -17
    {0x470de4df82000000u, 0x0000000000000001u},  // -16
    {0x71afd498d0000000u, 0x0000000000000001u},  // -15
    {0x5af3107a40000000u, 0x0000000000000001u},  // -14
    {0x48c2739500000000u, 0x0000000000000001u},  // -13
    {0x746a528800000000u, 0x0000000000000001u},  // -12
    {0x5d21dba000000000u, 0x0000000000000001u},  // -11
    {0x4a817c8000000000u, 0x0000000000000001u},  // -10
    {0x7735940000000000u, 0x0000000000000001u},  // -9
    {0x5f5e100000000000u, 0x0000000000000001u},  // -8
    {0x4c4b400000000000u, 0x0000000000000001u},  // -7
    {0x7a12000000000000u, 0x0000000000000001u},  // -6
    {0x61a8000000000000u, 0x0000000000000001u},  // -5
    {0x4e20000000000000u, 0x0000000000000001u},  // -4
    {0x7d00000000000000u, 0x0000000000000001u},  // -3
    {0x6400000000000000u, 0x0000000000000001u},  // -2
    {0x5000000000000000u, 0x0000000000000001u},  // -1
    {0x4000000000000000u, 0x0000000000000001u},  // 0
    {0x6666666666666666u, 0x3333333333333334u},  // 1
    {0x51eb851eb851eb85u, 0x0f5c28f5c28f5c29u},  // 2
    {0x4189374bc6a7ef9du, 0x5916872b020c49bbu},  // 3
    {0x68db8bac710cb295u, 0x74f0d844d013a92bu},  // 4
    {0x53e2d6238da3c211u, 0x43f3e0370cdc8755u},  // 5
    {0x431bde82d7b634dau, 0x698fe69270b06c44u},  // 6
    {0x6b5fca6af2bd215eu, 0x0f4ca41d811a46d4u},  // 7
    {0x55e63b88c230e77eu, 0x3f70834acdae9f10u},  // 8
    {0x44b82fa09b5a52cbu, 0x4c5a02a23e254c0du},  // 9
    {0x6df37f675ef6eadfu, 0x2d5cd10396a21347u},  // 10
    {0x57f5ff85e592557fu, 0x3de3da69454e75d3u},  // 11
    {0x465e6604b7a84465u, 0x7e4fe1edd10b9175u},  // 12
    {0x709709a125da0709u, 0x4a19697c81ac1befu},  // 13
    {0x5a126e1a84ae6c07u, 0x54e1213067bce326u},  // 14
    {0x480ebe7b9d58566cu, 0x43e74dc052fd8285u},  // 15
    {0x734aca5f6226f0adu, 0x530baf9a1e626a6du},  // 16
    {0x5c3bd5191b525a24u, 0x426fbfae7eb521f1u},  // 17
    {0x49c97747490eae83u, 0x4ebfcc8b9890e7f4u},  // 18
    {0x760f253edb4ab0d2u, 0x4acc7a78f41b0cbau},  // 19
    {0x5e72843249088d75u, 0x223d2ec729af3d62u},  // 20
    {0x4b8ed0283a6d3df7u, 0x34fdbf05baf29781u},  // 21
    {0x78e480405d7b9658u, 0x54c931a2c4b758cfu},  // 22
    {0x60b6cd004ac94513u, 0x5d6dc14f03c5e0a5u},  // 23
    {0x4d5f0a66a23a9da9u, 0x31249aa59c9e4d51u},  // 24
    {0x7bcb43d769f762a8u, 0x4ea0f76f60fd4882u},  // 25
    {0x63090312bb2c4eedu, 0x254d92bf80caa068u},  // 26
    {0x4f3a68dbc8f03f24u, 0x1dd7a89933d54d20u},  // 27
    {0x7ec3daf941806506u, 0x62f2a75b86221500u},  // 28
    {0x65697bfa9acd1d9fu, 0x025bb91604e810cdu},  // 29
    {0x51212ffbaf0a7e18u, 0x684960de6a5340a4u},  // 30
    {0x40e7599625a1fe7au, 0x203ab3e521dc33b6u},  // 31
    {0x67d88f56a29cca5du, 0x19f7863b696052bdu},  // 32
    {0x5313a5dee87d6eb0u, 0x7b2c6b62bab37564u},  // 33
    {0x42761e4bed31255au, 0x2f56bc4efbc2c450u},  // 34
    {0x6a5696dfe1e83bc3u, 0x655793b192d13a1au},  // 35
    {0x5512124cb4b9c969u, 0x377942f475742e7bu},  // 36
    {0x440e750a2a2e3abau, 0x5f9435905df68b96u},  // 37
    {0x6ce3ee76a9e3912au, 0x65b9ef4d63241289u},  // 38
    {0x571cbec554b60dbbu, 0x6afb25d782834207u},  // 39
    {0x45b0989ddd5e7163u, 0x08c8eb12cecf6806u},  // 40
    {0x6f80f42fc8971bd1u, 0x5adb11b7b14bd9a3u},  // 41
    {0x5933f68ca078e30eu, 0x157c0e2c8dd647b5u},  // 42
    {0x475cc53d4d2d8271u, 0x5dfcd823a4ab6c91u},  // 43
    {0x722e086215159d82u, 0x632e269f6ddf141bu},  // 44
    {0x5b5806b4ddaae468u, 0x4f581ee5f17f4349u},  // 45
    {0x49133890b1558386u, 0x72ace584c1329c3bu},  // 46
    {0x74eb8db44eef38d7u, 0x6aae3c079b842d2au},  // 47
    {0x5d893e29d8bf60acu, 0x5558300616035755u},  // 48
    {0x4ad431bb13cc4d56u, 0x7779c004de6912abu},  // 49
    {0x77b9e92b52e07bbeu, 0x258f99a163db5111u},  // 50
    {0x5fc7edbc424d2fcbu, 0x37a614811caf740du},  // 51
    {0x4c9ff163683dbfd5u, 0x7951aa00e3bf900bu},  // 52
    {0x7a998238a6c932efu, 0x754f7667d2cc19abu},  // 53
    {0x6214682d523a8f26u, 0x2aa5f8530f09ae22u},  // 54
    {0x4e76b9bddb620c1eu, 0x55519375a5a1581bu},  // 55
    {0x7d8ac2c95f034697u, 0x3bb5b8bc3c3559c5u},  // 56
    {0x646f023ab2690545u, 0x7c9160969691149eu},  // 57
    {0x5058ce955b87376bu, 0x16dab3ababa743b2u},  // 58
    {0x40470baaaf9f5f88u, 0x78aef622efb902f5u},  // 59
    {0x66d812aab29898dbu, 0x0de4bd04b2c19e54u},  // 60
    {0x524675555bad4715u, 0x57ea30d08f014b76u},  // 61
    {0x41d1f7777c8a9f44u, 0x4654f3da0c01092cu},  // 62
    {0x694ff258c7443207u, 0x23bb1fc346680eacu},  // 63
    {0x543ff513d29cf4d2u, 0x4fc8e635d1ecd88au},  // 64
    {0x43665da9754a5d75u, 0x263a51c4a7f0ad3bu},  // 65
    {0x6bd6fc425543c8bbu, 0x56c3b607731aaec4u},  // 66
    {0x5645969b77696d62u, 0x789c919f8f488bd0u},  // 67
    {0x4504787c5f878ab5u, 0x46e3a7b2d906d640u},  // 68
    {0x6e6d8d93cc0c1122u, 0x3e390c515b3e239au},  // 69
    {0x5857a4763cd6741bu, 0x4b60d6a77c31b615u},  // 70
    {0x46ac8391ca4529afu, 0x55e7121f968e2b44u},  // 71
    {0x711405b6106ea919u, 0x0971b698f0e3786du},  // 72
    {0x5a766af80d255414u, 0x078e2bad8d82c6bdu},  // 73
    {0x485ebbf9a41ddcdcu, 0x6c71bc8ad79bd231u},  // 74
    {0x73cac65c39c96161u, 0x2d82c7448c2c8382u},  // 75
    {0x5ca23849c7d44de7u, 0x3e023903a356cf9bu},  // 76
    {0x4a1b603b06437185u, 0x7e682d9c82abd949u},  // 77
    {0x76923391a39f1c09u, 0x4a4048fa6aac8edbu},  // 78
    {0x5edb5c7482e5b007u, 0x55003a61eef07249u},  // 79
    {0x4be2b05d35848cd2u, 0x773361e7f259f507u},  // 80
    {0x796ab3c855a0e151u, 0x3eb89ca6508fee71u},  // 81
    {0x6122296d114d810du, 0x7efa16eb73a6585bu},  // 82
    {0x4db4edf0daa4673eu, 0x3261abef8fb846afu},  // 83
    {0x7c54afe7c43a3ecau, 0x1d691318e5f3a44bu},  // 84
    {0x6376f31fd02e98a1u, 0x64540f471e5c836fu},  // 85
    {0x4f925c1973587a1bu, 0x0376729f4b7d35f3u},  // 86
    {0x7f50935bebc0c35eu, 0x38bd84321261efebu},  // 87
    {0x65da0f7cbc9a35e5u, 0x13cad0280eb4bfefu},  // 88
    {0x517b3f96fd482b1du, 0x5ca240200bc3ccbfu},  // 89
    {0x412f66126439bc17u, 0x63b50019a3030a33u},  // 90
    {0x684bd683d38f9359u, 0x1f88002904d1a9eau},  // 91
    {0x536fdecfdc72dc47u, 0x32d3335403daee55u},  // 92
    {0x42bfe57316c249d2u, 0x5bdc291003158b77u},  // 93
    {0x6acca251be03a951u, 0x12f9db4cd1bc1258u},  // 94
    {0x557081dafe695440u, 0x7594af70a7c9a847u},  // 95
    {0x445a017bfebaa9cdu, 0x4476f2c0863aed06u},  // 96
    {0x6d5ccf2ccac442e2u, 0x3a57eacda3917b3cu},  // 97
    {0x577d728a3bd03581u, 0x7b7988a482dac8fdu},  // 98
    {0x45fdf53b630cf79bu, 0x15fad3b6cf156d97u},  // 99
    {0x6ffcbb923814bf5eu, 0x565e1f8ae4ef15beu},  // 100
    {0x5996fc74f9aa32b2u, 0x11e4e608b725aaffu},  // 101
    {0x47abfd2a6154f55bu, 0x27ea51a0928488ccu},  // 102
    {0x72acc843ceee555eu, 0x7310829a84074146u},  // 103
    {0x5bbd6d030bf1dde5u, 0x42739baed005cdd2u},  // 104
    {0x49645735a327e4b7u, 0x4ec2e2f24004a4a8u},  // 105
    {0x756d5855d1d96df2u, 0x4ad16b1d333aa10cu},  // 106
    {0x5df11377db1457f5u, 0x2241227dc2954da3u},  // 107
    {0x4b2742c648dd132au, 0x4e9a81fe35443e1cu},  // 108
    {0x783ed13d4161b844u, 0x175d9cc9eed39694u},  // 109
    {0x603240fdcde7c69cu, 0x7917b0a18bdc7876u},  // 110
    {0x4cf500cb0b1fd217u, 0x1412f3b46fe39392u},  // 111
    {0x7b219ade7832e9beu, 0x535185ed7fd285b6u},  // 112
    {0x628148b1f9c25498u, 0x42a79e57997537c5u},  // 113
    {0x4ecdd3c1949b76e0u, 0x3552e512e12a9304u},  // 114
    {0x7e161f9c20f8be33u, 0x6eeb081e3510eb39u},  // 115
    {0x64de7fb01a609829u, 0x3f226ce4f740bc2eu},  // 116
    {0x50b1ffc0151a1354u, 0x3281f0b72c33c9beu},  // 117
    {0x408e66334414dc43u, 0x42018d5f568fd498u},  // 118
    {0x674a3d1ed354939fu, 0x1ccf48988a7fba8du},  // 119
    {0x52a1ca7f0f76dc7fu, 0x30a5d3ad3b99620bu},  // 120
    {0x421b0865a5f8b065u, 0x73b7dc8a96144e6fu},  // 121
    {0x69c4da3c3cc11a3cu, 0x52bfc7442353b0b1u},  // 122
    {0x549d7b6363cdae96u, 0x756639034f7626f4u},  // 123
    {0x43b12f82b63e2545u, 0x4451c735d92b525du},  // 124
    {0x6c4eb26abd303ba2u, 0x3a1c71efc1deea2eu},  // 125
    {0x56a55b889759c94eu, 0x61b05b2634b254f2u},  // 126
    {0x45511606df7b0772u, 0x1af37c1e908eaa5bu},  // 127
    {0x6ee8233e325e7250u, 0x2b1f2cfdb41776f8u},  // 128
    {0x58b9b5cb5b7ec1d9u, 0x6f4c23fe29ac5f2du},  // 129
    {0x46faf7d5e2cbce47u, 0x72a34ffe87bd18f1u},  // 130
    {0x71918c896adfb073u, 0x04387ffda5fb5b1bu},  // 131
    {0x5adad6d4557fc05cu, 0x0360666484c915afu},  // 132
    {0x48af1243779966b0u, 0x02b3851d3707448cu},  // 133
    {0x744b506bf28f0ab3u, 0x1dec082ebe720746u},  // 134
    {0x5d090d2328726ef5u, 0x64bcd358985b3905u},  // 135
    {0x4a6da41c205b8bf7u, 0x6a30a913ad15c738u},  // 136
    {0x7715d36033c5acbfu, 0x5d1aa81f7b560b8cu},  // 137
    {0x5f44a919c3048a32u, 0x7daeece5fc44d609u},  // 138
    {0x4c36edae359d3b5bu, 0x7e258a51969d7808u},  // 139
    {0x79f17c49ef61f893u, 0x16a276e8f0fbf33fu},  // 140
    {0x618dfd07f2b4c6dcu, 0x121b9253f3fcc299u},  // 141
    {0x4e0b30d328909f16u, 0x41afa84329970214u},  // 142
    {0x7cdeb4850db431bdu, 0x4f7f739ea8f19cedu},  // 143
    {0x63e55d373e29c164u, 0x3f99294bba5ae3f1u},  // 144
    {0x4feab0f8fe87cde9u, 0x7fadbaa2fb7be98du},  // 145
    {0x7fdde7f4ca72e30fu, 0x7f7c5dd1925fdc15u},  // 146
    {0x664b1ff7085be8d9u, 0x4c637e4141e649abu},  // 147
    {0x51d5b32c06afed7au, 0x704f983434b83aefu},  // 148
    {0x4177c2899ef32462u, 0x26a6135cf6f9c8bfu},  // 149
    {0x68bf9da8fe51d3d0u, 0x3dd685618b294132u},  // 150
    {0x53cc7e20cb74a973u, 0x4b12044e08edcdc2u},  // 151
    {0x4309fe80a2c3bac2u, 0x6f419d0b3a57d7ceu},  // 152
    {0x6b4330cdd1392ad1u, 0x320294dec3bfbfb0u},  // 153
    {0x55cf5a3e40fa88a7u, 0x419baa4bcfcc995au},  // 154
    {0x44a5e1cb672ed3b9u, 0x1ae2eea30ca3ade1u},  // 155
    {0x6dd636123eb152c1u, 0x77d17dd1add2afcfu},  // 156
    {0x57de91a832277567u, 0x797464a7be42263fu},  // 157
    {0x464ba7b9c1b92ab9u, 0x4790508631ce84ffu},  // 158
    {0x70790c5c6928445cu, 0x0c1a1a704fb0d4ccu},  // 159
    {0x59fa7049edb9d049u, 0x567b4859d95a43d6u},  // 160
    {0x47fb8d07f161736eu, 0x11fc39e17aae9cabu},  // 161
    {0x732c14d98235857du, 0x032d2968c44a9445u},  // 162
    {0x5c2343e134f79dfdu, 0x4f575453d03ba9d1u},  // 163
    {0x49b5cfe75d92e4cau, 0x72ac4376402fbb0eu},  // 164
    {0x75efb30bc8eb07abu, 0x0446d256cd192b49u},  // 165
    {0x5e595c096d88d2efu, 0x1d0575123dadbc3au},  // 166
    {0x4b7ab0078ad3dbf2u, 0x4a6ac40e97be302fu},  // 167
    {0x78c44cd8de1fc650u, 0x771139b0f2c9e6b1u},  // 168
    {0x609d0a4718196b73u, 0x78da948d8f07ebc1u},  // 169
    {0x4d4a6e9f467abc5cu, 0x60aedd3e0c065634u},  // 170
    {0x7baa4a9870c46094u, 0x344afb9679a3bd20u},  // 171
    {0x62eea2138d69e6ddu, 0x103bfc78614fca80u},  // 172
    {0x4f254e760abb1f17u, 0x26966393810ca200u},  // 173
    {0x7ea21723445e9825u, 0x2423d2859b476999u},  // 174
    {0x654e78e9037ee01du, 0x69b642047c392148u},  // 175
    {0x510b93ed9c658017u, 0x6e2b680396941aa0u},  // 176
    {0x40d60ff149eaccdfu, 0x71bc53361210154du},  // 177
    {0x67bce64edcaae166u, 0x1c6085235019bbaeu},  // 178
    {0x52fd850be3bbe784u, 0x7d1a041c40149625u},  // 179
    {0x42646a6fe9631f9du, 0x4a7b367d0010781du},  // 180
    {0x6a3a43e642383295u, 0x5d91f0c8001a59c8u},  // 181
    {0x54fb698501c68edeu, 0x17a7f3d3334847d4u},  // 182
    {0x43fc546a67d20be4u, 0x79532975c2a03976u},  // 183
    {0x6cc6ed770c83463bu, 0x0eeb75893766c256u},  // 184
    {0x57058ac5a39c382fu, 0x25892ad42c523512u},  // 185
    {0x459e089e1c7cf9bfu, 0x37a0ef102374f742u},  // 186
    {0x6f6340fcfa618f98u, 0x59017e8038bb2536u},  // 187
    {0x591c33fd951ad946u, 0x7a67986693c8ea91u},  // 188
    {0x4749c33144157a9fu, 0x151fad1edca0bba8u},  // 189
    {0x720f9eb539bbf765u, 0x0832ae97c76792a5u},  // 190
    {0x5b3fb22a94965f84u, 0x068ef21305ec7551u},  // 191
    {0x48ffc1bbaa11e603u, 0x1ed8c1a8d189f774u},  // 192
    {0x74cc692c434fd66bu, 0x4af4690e1c0ff253u},  // 193
    {0x5d705423690cab89u, 0x225d20d816732843u},  // 194
    {0x4ac0434f873d5607u, 0x35174d79ab8f5369u},  // 195
    {0x779a054c0b955672u, 0x21bee25c45b21f0eu},  // 196
    {0x5fae6aa33c77785bu, 0x3498b5169e2818d8u},  // 197
    {0x4c8b888296c5f9e2u, 0x5d46f7454b534713u},  // 198
    {0x7a78da6a8ad65c9du, 0x7ba4bed545520b52u},  // 199
    {0x61fa48553bdeb07eu, 0x2fb6ff110441a2a8u},  // 200
    {0x4e61d37763188d31u, 0x72f8cc0d9d014eedu},  // 201
    {0x7d6952589e8daeb6u, 0x1e5ae015c80217e1u},  // 202
    {0x645441e07ed7bef8u, 0x1848b344a001acb4u},  // 203
    {0x504367e6cbdfcbf9u, 0x603a2903b3348a2au},  // 204
    {0x4035ecb8a3196ffbu, 0x002e873628f6d4eeu},  // 205
    {0x66bcadf43828b32bu, 0x19e40b89db2487e3u},  // 206
    {0x52308b29c686f5bcu, 0x14b66fa17c1d3983u},  // 207
    {0x41c06f549ed25e30u, 0x1091f2e7967dc79cu},  // 208
    {0x6933e554315096b3u, 0x341cb7d8f0c93f5fu},  // 209
    {0x542984435aa6def5u, 0x767d5fe0c0a0ff80u},  // 210
    {0x435469cf7bb8b25eu, 0x2b977fe70080cc66u},  // 211
    {0x6bba42e592c11d63u, 0x5f58cca4cd9ae0a3u},  // 212
    {0x562e9beadbcdb11cu, 0x4c470a1d7148b3b6u},  // 213
    {0x44f216557ca48db0u, 0x3d05a1b1276d5c92u},  // 214
    {0x6e5023bbfaa0e2b3u, 0x7b3c35e83f1560e9u},  // 215
    {0x58401c96621a4ef6u, 0x2f635e5365aab3edu},  // 216
    {0x4699b0784e7b725eu, 0x591c4b75eaeef658u},  // 217
    {0x70f5e726e3f8b6fdu, 0x74fa125644b18a26u},  // 218
    {0x5a5e5285832d5f31u, 0x43fb41de9d5ad4ebu},  // 219
    {0x484b75379c244c27u, 0x4ffc34b2177bdd89u},  // 220
    {0x73abeebf603a1372u, 0x4cc6bab68bf96274u},  // 221
    {0x5c898bcc4cfb42c2u, 0x0a38955ed6611b90u},  // 222
    {0x4a07a309d72f689bu, 0x21c6dde5784dafa7u},  // 223
    {0x76729e762518a75eu, 0x693e2fd58d49190bu},  // 224
    {0x5ec2185e8413b918u, 0x5431bfde0aa0e0d5u},  // 225
    {0x4bce79e536762dadu, 0x29c1664b3bb3e711u},  // 226
    {0x794a5ca1f0bd15e2u, 0x0f9bd6dec5eca4e8u},  // 227
    {0x61084a1b26fdab1bu, 0x2616457f04bd50bau},  // 228
    {0x4da03b48ebfe227cu, 0x1e783798d09773c8u},  // 229
    {0x7c33920e46636a60u, 0x30c058f480f252d9u},  // 230
    {0x635c74d8384f884du, 0x0d66ad9067284247u},  // 231
    {0x4f7d2a469372d370u, 0x711ef14052869b6cu},  // 232
    {0x7f2eaa0a85848581u, 0x34fe4ecd50d75f14u},  // 233
    {0x65beee6ed136d134u, 0x2a650bd773df7f43u},  // 234
    {0x51658b8bda9240f6u, 0x551da312c319329cu},  // 235
    {0x411e093caedb672bu, 0x5db14f4235adc217u},  // 236
    {0x68300ec77e2bd845u, 0x7c4ee536bc49368au},  // 237
    {0x5359a56c64efe037u, 0x7d0bea92303a9208u},  // 238
    {0x42ae1df050bfe693u, 0x173cbba8269541a0u},  // 239
    {0x6ab02fe6e79970ebu, 0x3ec792a6a422029au},  // 240
    {0x5559bfebec7ac0bcu, 0x3239421ee9b4cee1u},  // 241
    {0x4447ccbcbd2f0096u, 0x5b6101b25490a581u},  // 242
    {0x6d3fadfac84b3424u, 0x2bce691d541aa268u},  // 243
    {0x576624c8a03c29b6u, 0x563eba7ddce21b87u},  // 244
    {0x45eb50a08030215eu, 0x78322ecb171b4939u},  // 245
    {0x6fdee76733803564u, 0x59e9e47824f87527u},  // 246
    {0x597f1f85c2ccf783u, 0x6187e9f9b72d2a86u},  // 247
    {0x4798e6049bd72c69u, 0x346cbb2e2c242205u},  // 248
    {0x728e3cd42c8b7a42u, 0x20adf849e039d007u},  // 249
    {0x5ba4fd768a092e9bu, 0x33be603b19c7d99fu},  // 250
    {0x4950cac53b3a8bafu, 0x42feb3627b0647b3u},  // 251
    {0x754e113b91f745e5u, 0x5197856a5e7072b8u},  // 252
    {0x5dd80dc941929e51u, 0x27ac6abb7ec05bc6u},  // 253
    {0x4b133e3a9adbb1dau, 0x52f05562cbcd1638u},  // 254
    {0x781ec9f75e2c4fc4u, 0x1e4d556adfae89f3u},  // 255
    {0x6018a192b1bd0c9cu, 0x7ea444557fbed4c3u},  // 256
    {0x4ce0814227ca707du, 0x4bb69d1132ff109cu},  // 257
    {0x7b00ced03faa4d95u, 0x5f8a94e851981a93u},  // 258
    {0x62670bd9cc883e11u, 0x32d543ed0e134875u},  // 259
    {0x4eb8d647d6d364dau, 0x5bddcff0d80f6d2bu},  // 260
    {0x7df48a0c8aebd491u, 0x12fc7fe7c018aeabu},  // 261
    {0x64c3a1a3a25643a7u, 0x28c9ffec99ad5889u},  // 262
    {0x509c814fb511cfb9u, 0x0707fff07af113a1u},  // 263
    {0x407d343fc40e3fc7u, 0x1f39998d2f2742e7u},  // 264
    {0x672eb9ffa016cc71u, 0x7ec28f484b7204a4u},  // 265
    {0x528bc7ffb345705bu, 0x189ba5d36f8e6a1du},  // 266
    {0x42096ccc8f6ac048u, 0x7a161e42bfa521b1u},  // 267
    {0x69a8ae1418aacd41u, 0x435696d132a1cf81u},  // 268
    {0x5486f1a9ad557101u, 0x1c454574288172ceu},  // 269
    {0x439f27baf1112734u, 0x169dd129ba0128a5u},  // 270
    {0x6c31d92b1b4ea520u, 0x242fb50f9001daa1u},  // 271
    {0x568e4755af721db3u, 0x368c90d940017bb4u},  // 272
    {0x453e9f77bf8e7e29u, 0x120a0d7a999ac95du},  // 273
    {0x6eca98bf98e3fd0eu, 0x50101590f5c47561u},  // 274
    {0x58a213cc7a4ffda5u, 0x26734473f7d05de8u},  // 275
    {0x46e80fd6c83ffe1du, 0x6b8f69f65fd9e4b9u},  // 276
    {0x71734c8ad9fffcfcu, 0x45b24323cc8fd45cu},  // 277
    {0x5ac2a3a247fffd96u, 0x6af502830a0ca9e3u},  // 278
    {0x489bb61b6ccccadfu, 0x08c402026e7087e9u},  // 279
    {0x742c569247ae1164u, 0x746cd003e3e73fdbu},  // 280
    {0x5cf04541d2f1a783u, 0x76bd73364fec3315u},  // 281
    {0x4a59d101758e1f9cu, 0x5efdf5c50cbcf5abu},  // 282
    {0x76f61b3588e365c7u, 0x4b2fefa1adfb22abu},  // 283
    {0x5f2b48f7a0b5eb06u, 0x08f3261af195b555u},  // 284
    {0x4c22a0c61a2b226bu, 0x20c284e25ade2aabu},  // 285
    {0x79d1013cf6ab6a45u, 0x1ad0d49d5e304444u},  // 286
    {0x617400fd9222bb6au, 0x48a7107de4f369d0u},  // 287
    {0x4df6673141b562bbu, 0x53b8d9fe50c2bb0du},  // 288
    {0x7cbd71e869223792u, 0x52c15cca1ad12b48u},  // 289
    {0x63cac186ba81c60eu, 0x75677d6e7bda8906u},  // 290
    {0x4fd5679efb9b04d8u, 0x5dec645863153a6cu},  // 291
    {0x7fbbd8fe5f5e6e27u, 0x497a3a2704eec3dfu},  // 292
};

// floor(pExponent * log10(2)), floor(pExponent * log10(2) + log10(3/4)) and
// floor(pExponent * log2(10)), exact over the exponents of doubles.
int FloorLog10Pow2(int pExponent) {
  // The factor is log10(2) scaled by 2^41. The right shift of a negative product rounds toward
  // minus infinity, where a division would round toward zero: -1 gives -0.301 and so -1, and -1074
  // gives -323.3 and so -324, the first entry of kPowers. The widening to 64 bits has to come
  // before the product, which reaches about 7 * 10^14.
  return static_cast<int>((static_cast<int64_t>(pExponent) * 661971961083) >> 41);
}
int FloorLog10ThreeQuartersPow2(int pExponent) {
  // The term subtracted is -log10(3/4), about 0.125, at the same scale. It matters where the plain
  // logarithm lies just above a whole number: for -53 the plain function has -15.95 and gives -16,
  // while this one has -16.08 and gives -17.
  return static_cast<int>((static_cast<int64_t>(pExponent) * 661971961083 - 274743187321) >> 41);
}
// The factor is log2(10) scaled by 2^19. The product fits a 32-bit int, as the powers used here
// are at most 324 in size: 324 * 1741647 is about 5.6 * 10^8. For 17 the logarithm is 56.47 and
// the result 56.
int FloorLog2Pow10(int pExponent) { return (pExponent * 1741647) >> 19; }

// The upper half of the 128-bit product. The cast has to be on an operand: without it the product
// would be cut to 64 bits before the shift. unsigned __int128 is an extension of GCC and Clang, as
// is __builtin_clzll further down.
uint64_t MultiplyHigh(uint64_t pA, uint64_t pB) {
  return static_cast<uint64_t>((static_cast<unsigned __int128>(pA) * pB) >> 64);
}

// pPower's g times pScaled over 2^127, rounded to odd (the lowest bit set
// when any bit below was).
uint64_t RoundToOdd(const Power& pPower, uint64_t pScaled) {
  // g * pScaled is formed from two partial products. The one with upper weighs 2^63 times as much,
  // so its full 128 bits are kept; of the one with lower, the upper 64 bits are enough.
  const unsigned __int128 lUpper = static_cast<unsigned __int128>(pPower.upper) * pScaled;
  const uint64_t lLowPart = MultiplyHigh(pPower.lower, pScaled);
  // The two parts are brought to the same unit before they are added: halving the low half of
  // lUpper matches it to the upper half of the other product. Both terms are below 2^63, so the
  // sum cannot overflow and its bit 63 is the carry, which the next line adds to the high part.
  const uint64_t lMiddle = (static_cast<uint64_t>(lUpper) >> 1) + lLowPart;
  const uint64_t lHigh = static_cast<uint64_t>(lUpper >> 64) + (lMiddle >> 63);
  const uint64_t kMask63 = (uint64_t(1) << 63) - 1;
  // Adding 2^63 - 1 to the 63 bits left carries into bit 63 exactly when they are not zero, a test
  // without a branch. With the entry for k = 0, a scaled value of 8 gives exactly 2 and stays 2,
  // while 9 gives 2.25 and becomes 3. A result marked as inexact is thus odd, so it cannot equal a
  // multiple of four in ShortestOf's comparisons and falls on the right side of it.
  return lHigh | (((lMiddle & kMask63) + kMask63) >> 63);
}

// The same for a float's scaled value with the upper bits of g, plus one,
// over 2^95.
uint32_t RoundToOdd32(uint64_t pG, uint64_t pScaled) {
  // A float needs fewer bits, so one 64-bit multiplier replaces the pair and a single product is
  // enough.
  const uint64_t lProduct = MultiplyHigh(pG, pScaled);
  const uint64_t kMask32 = (uint64_t(1) << 32) - 1;
  // The mask covers bits 0 to 31 although the shift drops only the lowest 31: if bit 31 is set, it
  // becomes the lowest bit of the result, which is then odd already, so setting it again changes
  // nothing. The cast loses nothing, as four times a float's scaled value stays below 2^24 * 10 *
  // 4, about 6.7 * 10^8.
  return static_cast<uint32_t>((lProduct >> 31) | (((lProduct & kMask32) + kMask32) >> 32));
}

// Two characters for each number from 00 to 99, so the pair for n starts at 2 * n. The three
// literals join into one string of 200 digits.
const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Reaches up to 10^18 because DigitCount uses its guess as an index: a value below 10^18 has at
// most 60 bits, and 60 * 1233 / 4096 rounds down to 18, the last index.
constexpr uint64_t kPowersOfTen[] = {1,
                                     10,
                                     100,
                                     1000,
                                     10000,
                                     100000,
                                     1000000,
                                     10000000,
                                     100000000,
                                     1000000000,
                                     10000000000,
                                     100000000000,
                                     1000000000000,
                                     10000000000000,
                                     100000000000000,
                                     1000000000000000,
                                     10000000000000000,
                                     100000000000000000,
                                     1000000000000000000};

// The number of decimal digits of pValue (not 0, below 10^18).
int DigitCount(uint64_t pValue) {
  // log10(2) is about 1233 / 4096: a first guess from the bit length, at
  // most one short.
  const int lBits = 64 - __builtin_clzll(pValue);
  // 1000 and 999 both have 10 bits and a guess of 3: 1000 reaches kPowersOfTen[3] and so has 4
  // digits, 999 does not and has 3. A value of 0 is ruled out because __builtin_clzll has no
  // defined result for it.
  const int lGuess = (lBits * 1233) >> 12;
  return lGuess + (pValue >= kPowersOfTen[lGuess] ? 1 : 0);
}

// pPair must be below 100. Two characters are written and no terminator; a number below 10 keeps
// its leading zero, so 7 gives 07.
void WritePair(char* pAt, uint32_t pPair) { std::memcpy(pAt, kDigitPairs + 2 * pPair, 2); }

// Writes the eight digits of pValue (below 10^8, leading zeros included)
// at pAt.
void WriteEightDigits(char* pAt, uint32_t pValue) {
  // Split twice, into fours and then into pairs, with 32-bit divisions: 1234 gives 0 and 1234,
  // then the pairs 00, 00, 12 and 34.
  const uint32_t lHigh = pValue / 10000;
  const uint32_t lLow = pValue % 10000;
  WritePair(pAt, lHigh / 100);
  WritePair(pAt + 2, lHigh % 100);
  WritePair(pAt + 4, lLow / 100);
  WritePair(pAt + 6, lLow % 100);
}

// Writes the digits of pDigits (not 0) so that the last is at pEnd - 1.
void WriteDigits(char* pEnd, uint64_t pDigits) {
  // Works from the right, since division takes off the low digits first. Blocks of eight keep the
  // 64-bit divisions few: 30000000000000004 gives 00000004, then 00000000, and leaves 3. The zeros
  // in front of a block must be written, because more digits stand to the left of it.
  while (pDigits >= 100000000) {
    pEnd -= 8;
    WriteEightDigits(pEnd, static_cast<uint32_t>(pDigits % 100000000));
    pDigits /= 100000000;
  }
  // Below 10^8 by now, so 32 bits hold it and the divisions that follow can be narrower.
  uint32_t lRest = static_cast<uint32_t>(pDigits);
  while (lRest >= 100) {
    pEnd -= 2;
    WritePair(pEnd, lRest % 100);
    lRest /= 100;
  }
  // What is left is the leading part, 0 to 99, where a zero in front would be wrong: a single
  // digit is therefore written alone and not as a pair.
  if (lRest >= 10) {
    WritePair(pEnd - 2, lRest);
  } else {
    pEnd[-1] = static_cast<char>('0' + lRest);
  }
}

// pDigits * 10^pExponent (pDigits not 0, below 10^18) as to_chars lays it
// out: plain when that is no longer than with an exponent ("e", a sign and
// at least two digits).
char* Layout(char* pOut, uint64_t pDigits, int pExponent) {
  // ShortestOf can hand over trailing zeros, such as 50000000000000000 * 10^-17 for 0.5, and so
  // can the whole-number path, such as 1000000. Dropped here, they give 5 * 10^-1 and 1 * 10^6,
  // the digits that the length comparison has to count. A pDigits of 0 would not get out of this
  // loop.
  while (pDigits % 10 == 0) {
    pDigits /= 10;
    ++pExponent;
  }
  const int lCount = DigitCount(pDigits);
  // The exponent of the first digit.
  const int lScientific = pExponent + lCount - 1;
  const int lMagnitude = lScientific < 0 ? -lScientific : lScientific;
  // The length with an exponent: the digits, a point when there is more than one digit, the e and
  // the sign, then two or three exponent digits. 1e+06 has 1 + 0 + 2 + 2 = 5 characters, 5e-324
  // has 1 + 0 + 2 + 3 = 6.
  const int lScientificLength = lCount + (lCount > 1 ? 1 : 0) + 2 + (lMagnitude >= 100 ? 3 : 2);
  // The plain form depends on where the point falls: behind the digits, among them or before them.
  // A form that would be too long falls through to the exponent form at the end. 10000 has five
  // characters, as many as 1e+04, and stays plain; 100000 has six and becomes 1e+05.
  if (pExponent >= 0) {
    // A whole number: its digits and zeros.
    if (lCount + pExponent <= lScientificLength) {
      WriteDigits(pOut + lCount, pDigits);
      // Puts back the zeros that the loop at the top took off, or nothing when pExponent is 0.
      std::memset(pOut + lCount, '0', static_cast<size_t>(pExponent));
      return pOut + lCount + pExponent;
    }
  } else if (lScientific >= 0) {
    // A point among the digits: they are written one place on, then the
    // whole part moved back before the point.
    if (lCount + 1 <= lScientificLength) {
      // For 12.5 (digits 125, pExponent -1, lScientific 1), 125 is written at places 1 to 3, then
      // 1 and 2 move to places 0 and 1, the point goes to place 2, and 5 already stands at place
      // 3. The copy must run upward, so that a place is read before it is overwritten.
      WriteDigits(pOut + 1 + lCount, pDigits);
      for (int i = 0; i <= lScientific; ++i) pOut[i] = pOut[i + 1];
      pOut[lScientific + 1] = '.';
      return pOut + lCount + 1;
    }
  } else if (lCount + 1 - lScientific <= lScientificLength) {
    // "0.", zeros, the digits.
    const int lZeros = -lScientific - 1;
    // For 0.00123 the digits 123 have pExponent -5 and lScientific -3, so two zeros come between
    // the point and the digits: 7 characters against 8 for 1.23e-03. 0.001 ties at five characters
    // and stays plain; 0.0001 would need six and becomes 1e-04.
    pOut[0] = '0';
    pOut[1] = '.';
    for (int i = 0; i < lZeros; ++i) pOut[2 + i] = '0';
    WriteDigits(pOut + 2 + lZeros + lCount, pDigits);
    return pOut + 2 + lZeros + lCount;
  }
  // The first digit, the point and the others, the exponent.
  WriteDigits(pOut + 1 + lCount, pDigits);
  // The digits were written one place on, so that the first can move to place 0 and leave place 1
  // for the point: 15 becomes 1.5. With a single digit, place 1 still holds the old copy, and the
  // e is written over it.
  pOut[0] = pOut[1];
  if (lCount > 1) {
    pOut[1] = '.';
    pOut += lCount + 1;
  } else {
    pOut += 1;
  }
  *pOut++ = 'e';
  *pOut++ = lScientific < 0 ? '-' : '+';
  // An exponent beyond 99 in size has its hundreds written apart and the rest as a pair: 324 gives
  // 3 and 24. A smaller one is written as a pair with its leading zero, so 7 gives 07. A double's
  // range keeps lMagnitude at 324 or less, so the hundreds are a single digit.
  if (lMagnitude >= 100) {
    *pOut++ = static_cast<char>('0' + lMagnitude / 100);
    std::memcpy(pOut, kDigitPairs + 2 * (lMagnitude % 100), 2);
  } else {
    std::memcpy(pOut, kDigitPairs + 2 * lMagnitude, 2);
  }
  // One past the last character; no terminator is written.
  return pOut + 2;
}

// The shortest decimal of c * 2^q (c > 0, pC) in the interval of a real
// whose significand is c: its digits and exponent. UInt is the real's bits
// type; pLeastNormal the significand of a power of two, pLeastQ the exponent
// of the subnormals; pRound (k, scaled bound) gives a bound of the interval
// scaled by 10^-k, times 4, rounded to odd (pShift the scaling's extra
// exponent).
template <typename UInt, typename Round>
void ShortestOf(int pQ, UInt pC, UInt pLeastNormal, int pLeastQ, int pShift, Round pRound, uint64_t& pDigits,
                int& pExponent) {
  // 1 when c is odd, 0 when it is even. A reader that rounds to nearest settles a tie for the even
  // significand, so the ends of the interval read back as this real only when c is even. Added to
  // the smaller side of a <= between whole numbers, the 1 turns it into a strict <.
  const UInt lOut = pC & 1;
  // Counting in quarters of a unit of c makes the ends of the interval whole numbers: the value is
  // 4 * c, and the midpoint to the next real above is 4 * c + 2.
  const uint64_t lScaled = static_cast<uint64_t>(pC) << 2;
  const uint64_t lRight = lScaled + 2;
  uint64_t lLeft;
  int k;
  // At a power of two the real below is half as far as the one above.
  if (pC != pLeastNormal || pQ == pLeastQ) {
    // Half a unit of c, the same distance as above the value. This also covers c = pLeastNormal at
    // the exponent of the subnormals, where the reals below are spaced no closer than those above.
    lLeft = lScaled - 2;
    // The interval is 2^q wide, and k is the greatest power of ten that is not wider, so a
    // multiple of 10^k lies within it.
    k = FloorLog10Pow2(pQ);
  } else {
    // Below a power of two the spacing halves, so the midpoint lies a quarter of a unit away and
    // the interval is 3/4 * 2^q wide. k has to come from that width: for 0.5 (c = 2^52, q = -53)
    // it is -17, while FloorLog10Pow2 would give -16, and a step of 10^-16 is wider than the
    // interval.
    lLeft = lScaled - 1;
    k = FloorLog10ThreeQuartersPow2(pQ);
  }
  // Makes good the power of two that kPowers leaves out, so that pRound gives 4 * c * 2^q * 10^-k.
  // As 2^q * 10^-k lies between 1 and 13.4, the first two terms sum to 0..3, and h is 2 to 5 for a
  // double and 33 to 36 for a float. The bounds, below 2^55 for a double and 2^26 for a float,
  // therefore still fit 64 bits after the shift.
  const int h = pQ + FloorLog2Pow10(-k) + pShift;
  // The value and both ends get the same scaling and rounding, so they can be compared. For 0.1, k
  // is -17 and the scaled value 10000000000000000.555: four times that, made odd, is
  // 40000000000000003, with lLow at 39999999999999999 and lHigh at 40000000000000005.
  const UInt lValue = pRound(k, lScaled << h);
  const UInt lLow = pRound(k, lLeft << h);
  const UInt lHigh = pRound(k, lRight << h);
  // Drops the two quarter bits, so s * 10^k is the multiple of 10^k at or just below the value. s
  // stays below 10^17 for a double and 10^9 for a float, which is at most 17 and 9 digits and
  // within the limit of DigitCount.
  const UInt s = lValue >> 2;
  pExponent = k;
  // s is below 10 only for the smallest subnormals, where a digit fewer would leave none. For the
  // least double, k is -324 and the scaled value 4.94, so s is 4; the choice between 4 and 5
  // further down then gives 5e-324.
  if (s >= 10) {
    // One digit fewer: the two multiples of ten around the value, of which
    // at most one lies in the interval.
    const UInt lDown = s / 10 * 10;
    const UInt lUp = lDown + 10;
    // The bounds are in quarters, so a candidate is multiplied by 4 first. For 0.1, lDown equals
    // s, and 40000000000000000 lies between lLow and lHigh, while lUp is ten units further on and
    // outside. So 10^16 * 10^-17 is taken, which Layout turns into 0.1.
    const bool lDownIn = lLow + lOut <= lDown << 2;
    const bool lUpIn = (lUp << 2) + lOut <= lHigh;
    // Different answers mean that exactly one candidate fits. Equal ones mean that neither does,
    // and the full length is tried.
    if (lDownIn != lUpIn) {
      pDigits = lDownIn ? lDown : lUp;
      return;
    }
  }
  // The two neighbours at full length. For 0.1 + 0.2 the scaled value is 30000000000000004.44 and
  // the interval reaches 2.78 to either side: this leaves out the multiples of ten, 4.44 below and
  // 5.56 above, but takes in both s, ending in 4, and t, ending in 5.
  const UInt t = s + 1;
  const bool lSIn = lLow + lOut <= s << 2;
  const bool lTIn = (t << 2) + lOut <= lHigh;
  // At least one of them is in the interval, because it is no narrower than 10^k. When just one
  // is, its distance does not count: the other would read back as a different real.
  if (lSIn != lTIn) {
    pDigits = lSIn ? s : t;
    return;
  }
  // Both: the closer, ties to the even one.
  const auto lCompare = static_cast<std::make_signed_t<UInt>>(lValue - ((s + t) << 1));
  // lCompare sets the value against the midpoint of s and t, in quarters; the signed cast turns a
  // wrapped difference into a negative one. For 0.1 + 0.2, lValue is 120000000000000017 and the
  // midpoint 120000000000000018, so -1 picks s and the text is 0.30000000000000004. The midpoint
  // is even and an inexact lValue odd, so a near miss cannot pass for a tie.
  pDigits = lCompare < 0 || (lCompare == 0 && (s & 1) == 0) ? s : t;
}

void ShortestOfDouble(int pQ, uint64_t pC, uint64_t& pDigits, int& pExponent) {
  // 2^52 is the hidden bit of a normal double and -1074 the exponent of the subnormals. The 2 is
  // what makes the scales cancel: the multiplier carries 2^125 and RoundToOdd divides by 2^127.
  // With pQ from -1074 to -1, as WriteShortest passes it, k runs from -324 to -1 and stays inside
  // the table.
  ShortestOf<uint64_t>(pQ, pC, uint64_t(1) << 52, -1074, 2,
                       [](int k, uint64_t pScaled) { return RoundToOdd(kPowers[k - kLeastPower], pScaled); }, pDigits,
                       pExponent);
}

void ShortestOfFloat(int pQ, uint32_t pC, uint64_t& pDigits, int& pExponent) {
  // The upper half alone is enough for a 24-bit significand; it carries 2^62, and 62 + 33 - 95
  // cancels. Adding one keeps the shortened multiplier above the true power, as the full one is.
  // 0.1f has c = 13421773, q = -27 and k = -9: the scaled value is 100000001.49 with a reach of
  // 3.73, so 100000000 is chosen and the text is 0.1.
  ShortestOf<uint32_t>(pQ, pC, uint32_t(1) << 23, -149, 33,
                       [](int k, uint64_t pScaled) { return RoundToOdd32(kPowers[k - kLeastPower].upper + 1, pScaled); },
                       pDigits, pExponent);
}

// The text of pValue, a real of kFractionBits stored significand bits and
// an exponent biased by kBias, whose bits are a UInt; pShortest finds the
// shortest decimal of a finite non-zero value below 2^(kFractionBits + 1).
template <typename Real, typename UInt, int kFractionBits, int kBias>
char* WriteShortest(char* pOut, Real pValue, void (*pShortest)(int, UInt, uint64_t&, int&)) {
  // 63 for a double and 31 for a float. The exponent field lies between this bit and the fraction,
  // so it is kSignBit - kFractionBits wide: 11 or 8 bits.
  constexpr int kSignBit = static_cast<int>(sizeof(UInt)) * 8 - 1;
  // The biased exponent from which every real is a whole number.
  constexpr int kWhole = kBias + kFractionBits;
  UInt lBits;
  // Copied bytewise, because reading a Real through a pointer to UInt would be undefined.
  std::memcpy(&lBits, &pValue, sizeof lBits);
  // The mask takes off the sign bit, which still stands above the exponent after the shift.
  const int lBiased = static_cast<int>((lBits >> kFractionBits) & ((UInt(1) << (kSignBit - kFractionBits)) - 1));
  const UInt lFraction = lBits & ((UInt(1) << kFractionBits) - 1);
  // NaN, infinities and values from 2^(kFractionBits + 1) up.
  if (lBiased >= kWhole + 1) return std::to_chars(pOut, pOut + kColladaShortestRealSize, pValue).ptr;
  // From here on the sign plays no part, as the digits depend on the size alone. std::to_chars
  // writes its own sign, so this must come after that return. The bit is tested and not pValue <
  // 0, so a negative zero gives -0.
  if (lBits >> kSignBit) *pOut++ = '-';
  // Zero has to leave here, since ShortestOf and Layout both need a number other than 0.
  if (lBiased == 0 && lFraction == 0) {
    *pOut = '0';
    return pOut + 1;
  }
  uint64_t lDigits;
  int lExponent;
  if (lBiased == 0) {
    // A subnormal has no hidden bit, and its biased exponent 0 stands for the same power of two as
    // 1 does: 1 - kWhole is -1074 for a double and -149 for a float, the values that ShortestOf
    // receives as pLeastQ.
    pShortest(1 - kWhole, lFraction, lDigits, lExponent);
  } else {
    // Puts back the hidden leading bit of a normal real, whose value is then c * 2^-lShift.
    // lBiased is 1 to kWhole here, so lShift is 0 to kWhole - 1.
    const UInt c = lFraction | (UInt(1) << kFractionBits);
    const int lShift = kWhole - lBiased;
    // A whole number below 2^(kFractionBits + 1) is its own shortest text.
    if (lShift <= kFractionBits && ((c >> lShift) << lShift) == c) {
      // 3.0 has c = 3 * 2^51 and lShift 51, which gives back 3. The bound on lShift is tested
      // first because lShift can reach 1074, and shifting by the width of the type or more is
      // undefined. Reals with lShift 0, from 2^kFractionBits up, end here as well.
      lDigits = c >> lShift;
      lExponent = 0;
    } else {
      // With lShift 0 dealt with above, the exponent passed on is -1 or less. 0.5 comes this way
      // with lShift 53 and c = 2^52: ShortestOf finds 50000000000000000 with exponent -17, and
      // Layout writes 0.5.
      pShortest(-lShift, c, lDigits, lExponent);
    }
  }
  // pOut is already past a minus sign. The longest text built here has 17 digits, a point and an
  // exponent of three digits, which makes 23 characters, or 24 with the sign.
  return Layout(pOut, lDigits, lExponent);
}

}  // namespace

// Returns one past the last character and writes no terminator, so the text is the range from pOut
// to the result. pOut needs room for kColladaShortestRealSize characters, the limit that
// std::to_chars is given. 52 and 1023 are the stored significand bits and the exponent bias of a
// double.
char* ColladaShortestDouble(char* pOut, double pValue) {
  return WriteShortest<double, uint64_t, 52, 1023>(pOut, pValue, &ShortestOfDouble);
}

// A float has its own entry because the shortest text depends on how closely the type's values are
// spaced: 0.1f gives 0.1 here, while the same value widened to a double would need
// 0.10000000149011612.
char* ColladaShortestFloat(char* pOut, float pValue) {
  return WriteShortest<float, uint32_t, 23, 127>(pOut, pValue, &ShortestOfFloat);
}

}  // namespace zevude_2006_11_1
