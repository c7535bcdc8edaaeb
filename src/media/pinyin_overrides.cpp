#include "media/pinyin_overrides.h"

namespace qv::media {

const char* const kCharReadings = R"(
长 chang2
似 si4
子 zi3
地 di4
得 de2
的 de5
了 le5
着 zhe5
〇 ling2
嗯 en5
干 gan4
倒 dao3
教 jiao4
绩 ji4
迹 ji4
脊 ji3
框 kuang4
)";

const char* const kSoloReadings = R"(
教 jiao1
干 gan1
弹 tan2
缝 feng2
铺 pu1
地 di4
得 de2
)";

const char* const kPhraseReadings = R"(
待会儿 dai1 hui4 r
待一会儿 dai1 yi1 hui4 r
待在 dai1 zai4
待了 dai1 le5
待一 dai1 yi1
待几 dai1 ji3
好觉 hao3 jiao4
午觉 wu3 jiao4
懒觉 lan3 jiao4
钻石 zuan4 shi2
个好觉 ge4 hao3 jiao4
系好 ji4 hao3
系上 ji4 shang4
系紧 ji4 jin3
干了 gan1 le5
没干 mei2 gan1
干枯 gan1 ku1
沥干 li4 gan1
吹干 chui1 gan1
晒干 shai4 gan1
擦干 ca1 gan1
干涉 gan1 she4
量一下 liang2 yi1 xia4
量体温 liang2 ti3 wen1
量了 liang2 le5
量一量 liang2 yi1 liang2
测量 ce4 liang2
反弹 fan3 tan2
弹起 tan2 qi3
心脏 xin1 zang4
肝脏 gan1 zang4
内脏 nei4 zang4
脏了 zang1 le5
咳嗽 ke2 sou4
番茄 fan1 qie2
牛仔裤 niu2 zai3 ku4
牛仔 niu2 zai3
著名 zhu4 ming2
显著 xian3 zhu4
著称 zhu4 cheng1
著作 zhu4 zuo4
得出 de2 chu1
习得 xi2 de2
应得 ying1 de2
挣得 zheng4 de2
获得 huo4 de2
取得 qu3 de2
得了 de2 le5
受不了 shou4 bu4 liao3
下载 xia4 zai3
强迫 qiang3 po4
切成 qie1 cheng2
切碎 qie1 sui4
切开 qie1 kai1
冠军 guan4 jun1
青少年 qing1 shao4 nian2
逮捕 dai4 bu3
薄雾 bo2 wu4
筋疲力尽 jin1 pi2 li4 jin4
看守 kan1 shou3
直率 zhi2 shuai4
理发 li3 fa4
发型 fa4 xing2
长发 chang2 fa4
短发 duan3 fa4
头发 tou2 fa5
熨斗 yun4 dou3
扫帚 sao4 zhou5
宿舍 su4 she4
处于 chu3 yu2
处决 chu3 jue2
处理 chu3 li3
喝彩 he4 cai3
参与 can1 yu4
佣金 yong4 jin1
一打 yi1 da2
黏糊糊 nian2 hu1 hu1
鸟儿 niao3 r
闷热 men1 re4
间隔 jian4 ge2
间歇 jian4 xie1
详尽 xiang2 jin4
自转 zi4 zhuan4
罗马 luo2 ma3
俄罗斯 e2 luo2 si1
笼罩 long3 zhao4
着地 zhao2 di4
扫地 sao3 di4
拖地 tuo1 di4
相似 xiang1 si4
为上策 wei2 shang4 ce4
为生 wei2 sheng1
一言为定 yi1 yan2 wei2 ding4
甚至 shen4 zhi4
独生子女 du2 sheng1 zi3 nv3
油炸 you2 zha2
炸鸡 zha2 ji1
曲调 qu3 diao4
挣钱 zheng4 qian2
挣扎 zheng1 zha2
抹布 ma1 bu4
所作所为 suo3 zuo4 suo3 wei2
懒散 lan3 san3
恐吓 kong3 he4
应试 ying4 shi4
差旅费 chai1 lv3 fei4
出差 chu1 chai1
宁愿 ning4 yuan4
好斗 hao4 dou4
和面 huo2 mian4
呼吁 hu1 yu4
卓越 zhuo2 yue4
倔强 jue2 jiang4
倒映 dao4 ying4
土地 tu3 di4
陆地 lu4 di4
营地 ying2 di4
田地 tian2 di4
场地 chang3 di4
余地 yu2 di4
目的地 mu4 di4 di4
栖息地 qi1 xi1 di4
胜地 sheng4 di4
当地 dang1 di4
草地 cao3 di4
银行 yin2 hang2
行业 hang2 ye4
行列 hang2 lie4
排行 pai2 hang2
内行 nei4 hang2
外行 wai4 hang2
行家 hang2 jia1
同行 tong2 hang2
行长 hang2 zhang3
行情 hang2 qing2
商行 shang1 hang2
车行 che1 hang2
琴行 qin2 hang2
各行各业 ge4 hang2 ge4 ye4
长大 zhang3 da4
成长 cheng2 zhang3
校长 xiao4 zhang3
家长 jia1 zhang3
市长 shi4 zhang3
部长 bu4 zhang3
班长 ban1 zhang3
队长 dui4 zhang3
船长 chuan2 zhang3
生长 sheng1 zhang3
长辈 zhang3 bei4
增长 zeng1 zhang3
县长 xian4 zhang3
组长 zu3 zhang3
院长 yuan4 zhang3
团长 tuan2 zhang3
首长 shou3 zhang3
省长 sheng3 zhang3
会长 hui4 zhang3
厂长 chang3 zhang3
机长 ji1 zhang3
店长 dian4 zhang3
科长 ke1 zhang3
酋长 qiu2 zhang3
师长 shi1 zhang3
兄长 xiong1 zhang3
长老 zhang3 lao3
长官 zhang3 guan1
长子 zhang3 zi3
长女 zhang3 nv3
村长 cun1 zhang3
镇长 zhen4 zhang3
州长 zhou1 zhang3
局长 ju2 zhang3
处长 chu4 zhang3
社长 she4 zhang3
董事长 dong3 shi4 zhang3
秘书长 mi4 shu1 zhang3
列车长 lie4 che1 zhang3
长相 zhang3 xiang4
年长 nian2 zhang3
长胖 zhang3 pang4
长高 zhang3 gao1
长出 zhang3 chu1
长得 zhang3 de5
长肉 zhang3 rou4
长个子 zhang3 ge4 zi5
还钱 huan2 qian2
还书 huan2 shu1
归还 gui1 huan2
偿还 chang2 huan2
退还 tui4 huan2
还给 huan2 gei3
交还 jiao1 huan2
还债 huan2 zhai4
还款 huan2 kuan3
送还 song4 huan2
还价 huan2 jia4
讨价还价 tao3 jia4 huan2 jia4
还原 huan2 yuan2
还击 huan2 ji1
返还 fan3 huan2
重复 chong2 fu4
重新 chong2 xin1
重叠 chong2 die2
重播 chong2 bo1
重来 chong2 lai2
重建 chong2 jian4
重逢 chong2 feng2
重阳 chong2 yang2
重做 chong2 zuo4
重写 chong2 xie3
重读 chong2 du2
重演 chong2 yan3
重申 chong2 shen1
重返 chong2 fan3
重温 chong2 wen1
重组 chong2 zu3
重合 chong2 he2
重修 chong2 xiu1
双重 shuang1 chong2
多重 duo1 chong2
重重 chong2 chong2
音乐 yin1 yue4
乐器 yue4 qi4
乐队 yue4 dui4
乐曲 yue4 qu3
乐团 yue4 tuan2
声乐 sheng1 yue4
器乐 qi4 yue4
乐谱 yue4 pu3
乐章 yue4 zhang1
乐手 yue4 shou3
乐坛 yue4 tan2
奏乐 zou4 yue4
民乐 min2 yue4
爵士乐 jue2 shi4 yue4
摇滚乐 yao2 gun3 yue4
交响乐 jiao1 xiang3 yue4
军乐 jun1 yue4
乐师 yue4 shi1
爱好 ai4 hao4
好奇 hao4 qi2
好客 hao4 ke4
好学 hao4 xue2
嗜好 shi4 hao4
喜好 xi3 hao4
好动 hao4 dong4
好胜 hao4 sheng4
好强 hao4 qiang2
偏好 pian1 hao4
癖好 pi3 hao4
好问 hao4 wen4
认为 ren4 wei2
以为 yi3 wei2
成为 cheng2 wei2
作为 zuo4 wei2
行为 xing2 wei2
称为 cheng1 wei2
变为 bian4 wei2
为难 wei2 nan2
为止 wei2 zhi3
视为 shi4 wei2
化为 hua4 wei2
分为 fen1 wei2
为人 wei2 ren2
为期 wei2 qi1
为主 wei2 zhu3
为首 wei2 shou3
难为 nan2 wei2
首都 shou3 du1
都市 du1 shi4
成都 cheng2 du1
京都 jing1 du1
古都 gu3 du1
都会 du1 hui4
国都 guo2 du1
都城 du1 cheng2
故都 gu4 du1
目的 mu4 di4
的确 di2 que4
的士 di1 shi4
打的 da3 di1
了解 liao3 jie3
了不起 liao3 bu5 qi3
不得了 bu4 de2 liao3
了结 liao3 jie2
明了 ming2 liao3
获得 huo4 de2
取得 qu3 de2
得到 de2 dao4
赢得 ying2 de2
难得 nan2 de2
心得 xin1 de2
所得 suo3 de2
求得 qiu2 de2
博得 bo2 de2
不得不 bu4 de2 bu4
舍不得 she3 bu5 de5
得分 de2 fen1
得意 de2 yi4
着急 zhao2 ji2
睡着 shui4 zhao2
着火 zhao2 huo3
着凉 zhao2 liang2
着迷 zhao2 mi2
找着 zhao3 zhao2
用不着 yong4 bu5 zhao2
睡不着 shui4 bu5 zhao2
着陆 zhuo2 lu4
衣着 yi1 zhuo2
着重 zhuo2 zhong4
沉着 chen2 zhuo2
执着 zhi2 zhuo2
着装 zhuo2 zhuang1
着手 zhuo2 shou3
着想 zhuo2 xiang3
着落 zhuo2 luo4
着实 zhuo2 shi2
睡觉 shui4 jiao4
午觉 wu3 jiao4
传记 zhuan4 ji4
自传 zi4 zhuan4
船只 chuan2 zhi1
便宜 pian2 yi5
教书 jiao1 shu1
教给 jiao1 gei3
教会 jiao1 hui4
干净 gan1 jing4
干燥 gan1 zao4
饼干 bing3 gan1
干杯 gan1 bei1
干旱 gan1 han4
干脆 gan1 cui4
干果 gan1 guo3
晒干 shai4 gan1
吹干 chui1 gan1
擦干 ca1 gan1
干衣 gan1 yi1
干的 gan1 de5
倒车 dao4 che1
倒水 dao4 shui3
倒茶 dao4 cha2
倒垃圾 dao4 la1 ji1
倒退 dao4 tui4
倒数 dao4 shu3
倒影 dao4 ying3
倒立 dao4 li4
倒是 dao4 shi5
处理 chu3 li3
相处 xiang1 chu3
处罚 chu3 fa2
处方 chu3 fang1
处境 chu3 jing4
答应 da1 ying4
反应 fan3 ying4
适应 shi4 ying4
应用 ying4 yong4
供应 gong1 ying4
回应 hui2 ying4
效应 xiao4 ying4
应聘 ying4 pin4
响应 xiang3 ying4
对应 dui4 ying4
应付 ying4 fu4
应对 ying4 dui4
当作 dang4 zuo4
恰当 qia4 dang4
适当 shi4 dang4
上当 shang4 dang4
妥当 tuo3 dang4
部分 bu4 fen4
成分 cheng2 fen4
水分 shui3 fen4
过分 guo4 fen4
分量 fen4 liang4
充分 chong1 fen4
本分 ben3 fen4
天分 tian1 fen4
差别 cha1 bie2
出差 chu1 chai1
差距 cha1 ju4
差异 cha1 yi4
误差 wu4 cha1
偏差 pian1 cha1
相差 xiang1 cha1
差不多 cha4 bu5 duo1
有空 you3 kong4
空闲 kong4 xian2
空白 kong4 bai2
填空 tian2 kong4
空儿 kong4 r
空地 kong4 di4
抽空 chou1 kong4
没空 mei2 kong4
种树 zhong4 shu4
种植 zhong4 zhi2
种地 zhong4 di4
种花 zhong4 hua1
种菜 zhong4 cai4
种田 zhong4 tian2
耕种 geng1 zhong4
照相 zhao4 xiang4
相机 xiang4 ji1
相片 xiang4 pian4
首相 shou3 xiang4
真相 zhen1 xiang4
相貌 xiang4 mao4
角色 jue2 se4
主角 zhu3 jue2
配角 pei4 jue2
假期 jia4 qi1
放假 fang4 jia4
暑假 shu3 jia4
寒假 han2 jia4
请假 qing3 jia4
休假 xiu1 jia4
度假 du4 jia4
假日 jia4 ri4
病假 bing4 jia4
年假 nian2 jia4
茶几 cha2 ji1
几乎 ji1 hu1
空调 kong1 tiao2
调整 tiao2 zheng3
调皮 tiao2 pi2
调料 tiao2 liao4
协调 xie2 tiao2
调节 tiao2 jie2
调味 tiao2 wei4
烹调 peng1 tiao2
更新 geng1 xin1
更换 geng1 huan4
变更 bian4 geng1
更改 geng1 gai3
更正 geng1 zheng4
更衣 geng1 yi1
尽力 jin4 li4
尽头 jin4 tou2
尽情 jin4 qing2
用尽 yong4 jin4
尽心 jin4 xin1
耗尽 hao4 jin4
测量 ce4 liang2
商量 shang1 liang5
兴奋 xing1 fen4
兴旺 xing1 wang4
复兴 fu4 xing1
新兴 xin1 xing1
兴起 xing1 qi3
兴建 xing1 jian4
振兴 zhen4 xing1
暖和 nuan3 huo5
中奖 zhong4 jiang3
中毒 zhong4 du2
打中 da3 zhong4
击中 ji1 zhong4
猜中 cai1 zhong4
看中 kan4 zhong4
选中 xuan3 zhong4
中暑 zhong4 shu3
要求 yao1 qiu2
正月 zheng1 yue4
背包 bei1 bao1
背着 bei1 zhe5
朝气 zhao1 qi4
朝阳 zhao1 yang2
散文 san3 wen2
松散 song1 san3
零散 ling2 san3
供给 gong1 ji3
给予 ji3 yu3
结实 jie1 shi5
歌曲 ge1 qu3
曲子 qu3 zi5
作曲 zuo4 qu3
戏曲 xi4 qu3
舞曲 wu3 qu3
插曲 cha1 qu3
曲目 qu3 mu4
没收 mo4 shou1
淹没 yan1 mo4
沉没 chen2 mo4
难民 nan4 min2
灾难 zai1 nan4
遇难 yu4 nan4
苦难 ku3 nan4
避难 bi4 nan4
模样 mu2 yang4
一模一样 yi1 mu2 yi1 yang4
弹琴 tan2 qin2
弹钢琴 tan2 gang1 qin2
弹吉他 tan2 ji2 ta1
弹性 tan2 xing4
弹奏 tan2 zou4
弹簧 tan2 huang2
转动 zhuan4 dong4
转圈 zhuan4 quan1
打转 da3 zhuan4
系鞋带 ji4 xie2 dai4
系领带 ji4 ling3 dai4
关系 guan1 xi5
反省 fan3 xing3
划船 hua2 chuan2
划算 hua2 suan4
似的 shi4 de5
露面 lou4 mian4
会计 kuai4 ji4
恶心 e3 xin1
厌恶 yan4 wu4
可恶 ke3 wu4
积累 ji1 lei3
对称 dui4 chen4
称心 chen4 xin1
漂浮 piao1 fu2
漂流 piao1 liu2
缝补 feng2 bu3
缝纫 feng2 ren4
大夫 dai4 fu5
试卷 shi4 juan4
问卷 wen4 juan4
考卷 kao3 juan4
人参 ren2 shen1
海参 hai3 shen1
西藏 xi1 zang4
宝藏 bao3 zang4
投降 tou2 xiang2
铺床 pu1 chuang2
铺路 pu1 lu4
奇数 ji1 shu4
薄荷 bo4 he5
薄弱 bo2 ruo4
单薄 dan1 bo2
阻塞 zu3 se4
堵塞 du3 se4
呕吐 ou3 tu4
电子 dian4 zi3
男子 nan2 zi3
女子 nv3 zi3
王子 wang2 zi3
孔子 kong3 zi3
原子 yuan2 zi3
分子 fen1 zi3
瓜子 gua1 zi3
君子 jun1 zi3
种子 zhong3 zi5
妈妈 ma1 ma5
爸爸 ba4 ba5
哥哥 ge1 ge5
姐姐 jie3 jie5
弟弟 di4 di5
妹妹 mei4 mei5
奶奶 nai3 nai5
爷爷 ye2 ye5
叔叔 shu1 shu5
宝宝 bao3 bao5
谢谢 xie4 xie5
哪儿 na3 r
这儿 zhe4 r
那儿 na4 r
一点儿 yi1 dian3 r
有点儿 you3 dian3 r
一会儿 yi1 hui4 r
玩儿 wan2 r
什么 shen2 me5
这里 zhe4 li5
那里 na4 li5
哪里 na3 li5
东西 dong1 xi5
衣服 yi1 fu5
朋友 peng2 you5
时候 shi2 hou5
先生 xian1 sheng5
漂亮 piao4 liang5
喜欢 xi3 huan5
舒服 shu1 fu5
事情 shi4 qing5
知道 zhi1 dao5
认识 ren4 shi5
明白 ming2 bai5
休息 xiu1 xi5
石头 shi2 tou5
木头 mu4 tou5
馒头 man2 tou5
舌头 she2 tou5
骨头 gu3 tou5
枕头 zhen3 tou5
高兴地 gao1 xing4 de5
认真地 ren4 zhen1 de5
仔细地 zi3 xi4 de5
努力地 nu3 li4 de5
安静地 an1 jing4 de5
小心地 xiao3 xin1 de5
快乐地 kuai4 le4 de5
大声地 da4 sheng1 de5
突然地 tu1 ran2 de5
耐心地 nai4 xin1 de5
热情地 re4 qing2 de5
愉快地 yu2 kuai4 de5
不停地 bu4 ting2 de5
清楚地 qing1 chu5 de5
勇敢地 yong3 gan3 de5
友好地 you3 hao3 de5
开心地 kai1 xin1 de5
用力地 yong4 li4 de5
飞快地 fei1 kuai4 de5
)";

}  // namespace qv::media
