#pragma once
// The numbers that tune units, read once at start-up from seven sections of the game-play constants
// (UNIT, UANIMAL, UHUMAN, UVISITOR, USTAFF, UMANAGER, UWORKER) into one global per key, named after its
// section and key. Nothing writes them after load_unit_constants. Arrays keep keys that belong together:
// their readers index them from 0.
#include <cstdint>

// Reads every key; a missing section or key stops the start-up, naming both.
void load_unit_constants();
// Every constant back to 0 (tests).
void clear_unit_constants();

// UNIT
// Walking speed (world units a second) of a unit whose walk animation gives none, and turning speed
// (heading steps of 256 a turn, a second) of one whose turn animation gives none.
extern float unit_walkmult; // WALKMULT
extern float unit_turnspee; // TURNSPEE
// Expansions one route search may spend (a quarter for short searches with a stop test, eight times it
// for a last attempt).
extern int32_t unit_pfindmax; // PFindMax
// Farthest distance in cells between two animals at which one may chase the other.
extern int16_t unit_maxchase; // MaxChase
// Chance in percent that an animal breaks off what it does to walk around.
extern float unit_fwalkcha; // FWALKCHA
// Longest name the player may type into a rename field.
extern int16_t unit_maxdname; // MaxDName

// UANIMAL
// A new animal's strength, fierceness, activity, playfulness and training: a base and a random range.
extern float uanimal_strconst; // StrConst
extern float uanimal_strrmin;  // StrRMin
extern float uanimal_strrmax;  // StrRMax
extern float uanimal_fieconst; // FieConst
extern float uanimal_fierrmin; // FierRMin
extern float uanimal_fierrmax; // FierRMax
extern float uanimal_actrmin;  // ActRMin
extern float uanimal_actrmax;  // ActRMax
extern float uanimal_playrmin; // PlayRMin
extern float uanimal_playrmax; // PlayRMax
extern float uanimal_trairmin; // TraiRMin
extern float uanimal_trairmax; // TraiRMax
// Thresholds of an animal's condition: scared, sick (three grades), angry, tired, sleepy and happy.
extern float uanimal_condscar; // CONDSCAR
extern float uanimal_condsick; // CONDSICK
extern float uanimal_condsic2; // CONDSIC2
extern float uanimal_condsic3; // CONDSIC3
extern float uanimal_condangr; // CONDANGR
extern float uanimal_condstam; // CONDSTAM
extern float uanimal_condslee; // CONDSLEE
extern float uanimal_condhapp; // CONDHAPP
// Happiness: the weights of health, fear, anger, injury, hunger and thirst, their break points, and the
// divisor of the sum.
extern float uanimal_happheal; // HAPPHEAL
extern float uanimal_happscar; // HAPPSCAR
extern float uanimal_happangr; // HAPPANGR
extern float uanimal_happinju; // HAPPINJU
extern float uanimal_happhung; // HAPPHUNG
extern float uanimal_happthir; // HAPPTHIR
extern float uanimal_happhunb; // HAPPHUNB
extern float uanimal_happthib; // HAPPTHIB
extern float uanimal_happangb; // HAPPANGB
extern float uanimal_happscab; // HAPPSCAB
extern float uanimal_happinjb; // HAPPINJB
extern float uanimal_happdeno; // HAPPDENO
extern float uanimal_sloplim;  // SLOPLIM
// Comfort: the space and tank size factors, hygiene, terrain and items, the companions and their weights,
// the biases and levels of the comfort scale and the wanted water depth.
extern float uanimal_cfcszmul; // CFCSZMUL
extern float uanimal_cftszmul; // CFTSZMUL
extern float uanimal_maresize; // MARESIZE
extern float uanimal_cfhygmul; // CFHYGMUL
extern float uanimal_cfthgmul; // CFTHGMUL
extern float uanimal_cfisrmul; // CFISRMUL
extern float uanimal_cfisimul; // CFISIMUL
extern float uanimal_cfistomn; // CFISTOMn
extern float uanimal_cfistomx; // CFISTOMx
extern float uanimal_cfcpkmul; // CFCPKMUL
extern float uanimal_cfcpkbul; // CFCPKBUL
extern float uanimal_cfcpdlul; // CFCPDLUL
extern float uanimal_cfcpwei1; // CFCPWei1
extern float uanimal_cfcpwei2; // CFCPWei2
extern float uanimal_cfcpwei3; // CFCPWei3
extern float uanimal_comfbiaa; // ComfBiaA
extern float uanimal_comfbiab; // ComfBiaB
extern float uanimal_comfbiac; // ComfBiaC
extern float uanimal_comfbiad; // ComfBiaD
extern float uanimal_comfbiae; // ComfBiaE
extern float uanimal_comfbiaf; // ComfBiaF
extern float uanimal_comfbiag; // ComfBiaG
extern float uanimal_comfbiah; // ComfBiaH
extern float uanimal_comforta; // ComfortA
extern float uanimal_comfortb; // ComfortB
extern float uanimal_comfortc; // ComfortC
extern float uanimal_comfortd; // ComfortD
extern float uanimal_comforte; // ComfortE
extern float uanimal_comfortf; // ComfortF
extern float uanimal_comfortg; // ComfortG
extern float uanimal_comforth; // ComfortH
extern float uanimal_comforti; // ComfortI
extern float uanimal_watdepth; // WATDEPTH
// Health: how hunger, thirst, dirt, terrain and the constitution make an animal ill, and how fast it
// recovers.
extern float uanimal_sickhung; // SICKHUNG
extern float uanimal_sickthir; // SICKTHIR
extern float uanimal_sickhygi; // SICKHYGI
extern float uanimal_sickterr; // SICKTERR
extern float uanimal_sickcons; // SICKCONS
extern float uanimal_sickreco; // SICKRECO
// Contagion: distance in cells and chance.
extern float uanimal_cdisdist; // CDISDIST
extern float uanimal_cdissifa; // CDISSIFA
// The per-tick step: stress recovery, the training range and its gain and decay.
extern float uanimal_streccon; // STRECCON
extern float uanimal_tminrang; // TMINRANG
extern float uanimal_tmaxrang; // TMAXRANG
extern float uanimal_traincon; // TRAINCON
extern float uanimal_tdeconst; // TDECONST
// Reputation: the advertising, salary and performance pairs (new animal, trained animal), sightings and
// shows.
extern float uanimal_repadv[2]; // REPNADV, REPTADV
extern float uanimal_repsal[2]; // REPNSAL, REPTSAL
extern float uanimal_repper[2]; // REPNPER, REPTPER
extern float uanimal_repseean;  // REPSEEAN
extern float uanimal_repseeaw;  // REPSEEAW
extern float uanimal_repuperf;  // REPUPERF
extern float uanimal_repuitsa;  // REPUITSA
// Advertising of an animal: its cap, the species factor and the step.
extern float uanimal_maxadver; // MAXADVER
extern float uanimal_advespec; // ADVESPEC
extern float uanimal_adstep;   // ADSTEP
// Rating: weights of rarity and reputation, its scale and bound.
extern float uanimal_ratirari; // RATIRARI
extern float uanimal_ratirepu; // RATIREPU
extern float uanimal_ratiscal; // RATISCAL
extern float uanimal_ratiboun; // RATIBOUN
extern float uanimal_shortle;  // SHORTLE
extern float uanimal_midle;    // MIDLE
extern float uanimal_longle;   // LONGLE
extern float uanimal_stiflvll; // StifLvlL
extern float uanimal_stiflvlh; // StifLvlH
// Chasing: strength and fierceness weights and the comparison margin.
extern float uanimal_chasestm; // ChaseStM
extern float uanimal_chasefim; // ChaseFiM
extern float uanimal_chasecmp; // ChaseCmp
// Kept for older data; nothing reads them.
extern float uanimal_condswim; // CONDSWIM
extern float uanimal_min_z;    // MIN_Z
extern float uanimal_min_z_s;  // MIN_Z_S
extern float uanimal_stiffmul; // STIFFMUL
extern float uanimal_sickncon; // SICKNCON
extern float uanimal_cdisvsfa; // CDISVSFA
extern float uanimal_tprocint; // TPROCINT
extern float uanimal_an_minsh; // AN_MINSH
extern float uanimal_an_maxfi; // AN_MAXFI
extern float uanimal_hlexcell; // HLEXCELL
extern float uanimal_hlgood;   // HLGOOD
extern float uanimal_hlsick;   // HLSICK
extern float uanimal_hlvsick;  // HLVSICK
extern float uanimal_vsresell; // VSRESELL
extern float uanimal_amaxadve; // AMAXADVE

// UHUMAN
// Kept for older data; nothing reads them.
extern float uhuman_sloplim;    // SLOPLIM
extern int16_t uhuman_empnodco; // EMPNODCO
extern int16_t uhuman_rdnoco;   // RDNOCO

// UVISITOR
// Arrivals: visitors per animal, the visit length range, rain and snow factors, the local share, and the
// share of parties of one to four.
extern float uvisitor_tvnummod; // TVNUMMOD
extern float uvisitor_addvdura; // ADDVDURA
extern float uvisitor_addvdurb; // ADDVDURB
extern float uvisitor_addvrain; // ADDVRain
extern float uvisitor_addvsnow; // ADDVSnow
extern float uvisitor_zlocpvis; // ZLocPVis
extern float uvisitor_party[4]; // PARTY1-%, PARTY2-%, PARTY3-%, PARTY4-%
// Needs: the visiting desire, then for hunger (HL), thirst (TL), toilet (NC), tiredness (TI) and shopping
// desire (SD) the start range and the rates (male, female, running, sitting); the start distance and
// mood, the expectation gain, and the share of dirt each tidiness class drops.
extern float uvisitor_vd_proco;   // VD_PROCO
extern float uvisitor_hl_ranmi;   // HL_RANMI
extern float uvisitor_hl_ranma;   // HL_RANMA
extern float uvisitor_hl_procm;   // HL_PROCM
extern float uvisitor_hl_procf;   // HL_PROCF
extern float uvisitor_tl_ranmi;   // TL_RANMI
extern float uvisitor_tl_ranma;   // TL_RANMA
extern float uvisitor_tl_procm;   // TL_PROCM
extern float uvisitor_tl_procf;   // TL_PROCF
extern float uvisitor_tl_proru;   // TL_PRORU
extern float uvisitor_nc_ranmi;   // NC_RANMI
extern float uvisitor_nc_ranma;   // NC_RANMA
extern float uvisitor_nc_proco;   // NC_PROCO
extern float uvisitor_ti_ranmi;   // TI_RANMI
extern float uvisitor_ti_ranma;   // TI_RANMA
extern float uvisitor_ti_procm;   // TI_PROCM
extern float uvisitor_ti_procf;   // TI_PROCF
extern float uvisitor_ti_proru;   // TI_PRORU
extern float uvisitor_ti_prosi;   // TI_PROSI
extern float uvisitor_sd_ranmi;   // SD_RANMI
extern float uvisitor_sd_ranma;   // SD_RANMA
extern float uvisitor_ivisdsza;   // IVisDsZA
extern float uvisitor_ivisdsmp;   // IVisDsMP
extern float uvisitor_hapfexpg;   // HapFExpG
extern float uvisitor_trdirtr[5]; // TRDirtR0, TRDirtR1, TRDirtR2, TRDirtR3, TRDirtR4
extern int16_t uvisitor_rubbprob; // RubbProb
// Eating and drinking: toilet need per bite and per sip, hunger per bite, thirst per sip and the side
// effects of popcorn, ice cream and coffee (whole numbers).
extern float uvisitor_nc_incea; // NC_INCEA
extern float uvisitor_nc_incdr; // NC_INCDR
extern float uvisitor_burgere;  // BurgerE
extern float uvisitor_pizzae;   // PizzaE
extern float uvisitor_hotdoge;  // HotdogE
extern float uvisitor_popcorne; // PopcornE
extern float uvisitor_popcornx; // PopcornX
extern float uvisitor_snacke;   // SnackE
extern float uvisitor_i_creame; // I_CreamE
extern float uvisitor_i_creamx; // I_CreamX
extern float uvisitor_sdrinke;  // SDrinkE
extern float uvisitor_juicee;   // JuiceE
extern float uvisitor_coffeee;  // CoffeeE
extern float uvisitor_coffeex;  // CoffeeX
// Bites or sips of each food and drink, and how long a meal and a drink keep a visitor from the next
// (whole numbers).
extern float uvisitor_burgerd;  // BurgerD
extern float uvisitor_pizzad;   // PizzaD
extern float uvisitor_hotdogd;  // HotdogD
extern float uvisitor_popcornd; // PopcornD
extern float uvisitor_snackd;   // SnackD
extern float uvisitor_i_creamd; // I_CreamD
extern float uvisitor_sdrinkd;  // SDrinkD
extern float uvisitor_juiced;   // JuiceD
extern float uvisitor_coffeed;  // CoffeeD
extern float uvisitor_eat_lt;   // Eat_LT
extern float uvisitor_drink_lt; // Drink_LT
// Game minutes a visitor spends at each kind of attraction (whole numbers).
extern float uvisitor_sr_time;  // SR_TIME
extern float uvisitor_bh_time;  // BH_TIME
extern float uvisitor_ga_time;  // GA_TIME
extern float uvisitor_uvp_time; // UVP_TIME
extern float uvisitor_ss_time;  // SS_TIME
extern float uvisitor_ff_time;  // FF_TIME
extern float uvisitor_aq_time;  // AQ_TIME
extern float uvisitor_fs_time;  // FS_TIME
extern float uvisitor_sos_time; // SoS_TIME
extern float uvisitor_dd_time;  // DD_TIME
extern float uvisitor_fes_time; // FeS_TIME
extern float uvisitor_od_time;  // OD_TIME
// Tour guides, buying goods, sightings, experience, the hot-area choice, balloons and stealing.
extern float uvisitor_tguidspf;         // TGuidSpF
extern float uvisitor_tguidsaf;         // TGuidSAF
extern float uvisitor_bgoods_money_pct; // BGoods$%
extern float uvisitor_bgood_per_sd;     // BGooD/Sd
extern float uvisitor_bgoomgpm;         // BGooMGPM
extern float uvisitor_bgoomasd;         // BGooMASD
extern float uvisitor_seeanvsd;         // SeeAnVSD
extern float uvisitor_maxexp;           // MAXEXP
extern float uvisitor_hotmxhld;         // HotMxHLD
extern float uvisitor_hotmnhlr;         // HotMnHLR
extern float uvisitor_hotpsbic;         // HotPsBIC
extern float uvisitor_hotpsbac;         // HotPsBAC
extern float uvisitor_hotsmnsd;         // HotSMnSD
extern float uvisitor_hotbshli;         // HotBsHLI
extern float uvisitor_hotbshla;         // HotBsHLA
extern int32_t uvisitor_hotdada[3];     // HotDADA0, HotDADA1, HotDADA2
extern float uvisitor_brmablmn;         // BrMaBLMn
extern float uvisitor_brmablmx;         // BrMaBLMx
extern float uvisitor_brmassmd;         // BrMaSSMD
extern float uvisitor_steaacmn;         // SteaACMn
extern float uvisitor_steaacmx;         // SteaACMx
extern float uvisitor_steassmd;         // SteaSSMD
extern float uvisitor_steagkmd;         // SteaGkMD
extern int16_t uvisitor_mrcount;        // MRCount
// Interest in the animals (DH, DA) and shopping desire: start values, caps and changes on animal events.
extern float uvisitor_dh_init; // DH_INIT
extern float uvisitor_dh_inc;  // DH_INC
extern float uvisitor_dh_dec;  // DH_DEC
extern float uvisitor_da_init; // DA_INIT
extern float uvisitor_da_max;  // DA_MAX
extern float uvisitor_da_inc;  // DA_INC
extern float uvisitor_da_dec;  // DA_DEC
extern float uvisitor_sd_inc;  // SD_INC
// Kept for older data; nothing reads them.
extern int16_t uvisitor_an_chanc; // AN_CHANC
extern float uvisitor_an_timef;   // AN_TIMEF
extern float uvisitor_an_favan;   // AN_FAVAN
extern float uvisitor_an_timew;   // AN_TIMEW
extern float uvisitor_an_rarit;   // AN_RARIT
extern float uvisitor_an_minti;   // AN_MINTI
extern float uvisitor_an_enter;   // AN_ENTER

// USTAFF
// A new hire's morale range and its lowest value.
extern float ustaff_morarmin; // MoraRMin
extern float ustaff_morarmax; // MoraRMax
extern float ustaff_moravmin; // MoraVMin
// Morale each day: its drift, the gains and losses from commendations and skill, and the morale below
// which staff retire.
extern float ustaff_moracons; // MoraCons
extern float ustaff_moraincm; // MoraInCm
extern float ustaff_moradecm; // MoraDeCm
extern float ustaff_morainsk; // MoraInSk
extern float ustaff_moradesk; // MoraDeSk
extern float ustaff_retiremm; // RetireMM
// Morale on a new animal, an animal's death, a colleague hired or fired, and an unpaid salary.
extern float ustaff_morainab; // MoraInAB
extern float ustaff_moradead; // MoraDeAD
extern float ustaff_morainff; // MoraInFF
extern float ustaff_moradeff; // MoraDeFF
extern float ustaff_moradefv; // MoraDeFV
extern float ustaff_moredens; // MoreDeNS
// Training: its cap, gain and decay.
extern float ustaff_trainmax; // TrainMax
extern float ustaff_traincon; // TrainCon
extern float ustaff_traidcon; // TraiDCon
// Kept for older data; nothing reads them.
extern float ustaff_morain_money; // MoraIn$$
extern float ustaff_morade_money; // MoraDe$$

// UMANAGER
// The research step and the manager's skill.
extern float umanager_rsrchcna; // RsrchCnA
extern float umanager_rsrchcnb; // RsrchCnB
extern float umanager_rsrchcnc; // RsrchCnC
extern float umanager_skillcna; // SkillCnA
extern float umanager_skillcnb; // SkillCnB
// Research speeds by grade.
extern float umanager_rsrchspa; // RsrchSpA
extern float umanager_rsrchspc; // RsrchSpC
extern float umanager_rsrchspe; // RsrchSpE
extern float umanager_rsrchspg; // RsrchSpG
extern float umanager_rsrchspi; // RsrchSpI
// Training of other staff.
extern float umanager_traincna; // TrainCnA
extern float umanager_traincnb; // TrainCnB
extern float umanager_traincnc; // TrainCnC
extern float umanager_traincnd; // TrainCnD
extern float umanager_traincne; // TrainCnE
// The salary range, as factors of the base salary.
extern float umanager_mmaxsalc; // MMaxSalC
extern float umanager_mminsalc; // MMinSalC
// Research speed of a curator, a veterinarian, a visitor service manager, an education director and a
// facility manager.
extern float umanager_mrsrchzc; // MRsrchZC
extern float umanager_mrsrchve; // MRsrchVe
extern float umanager_mrsrchvs; // MRsrchVS
extern float umanager_mrsrched; // MRsrchED
extern float umanager_mrsrchfm; // MRsrchFM

// UWORKER
// Zoo keepers: skill weights, training gains (sweeping, animal care, feeding, cleaning) and decay, care
// times and the hunger range they feed at, and the cages they look after.
extern float uworker_zkskilca;   // ZKSkilCA
extern float uworker_zkskilcb;   // ZKSkilCB
extern float uworker_zkskilcc;   // ZKSkilCC
extern float uworker_zkskilcd;   // ZKSkilCD
extern float uworker_zktransd;   // ZKTranSD
extern float uworker_zktranac;   // ZKTranAC
extern float uworker_zktranfd;   // ZKTranFd
extern float uworker_zktrancr;   // ZKTranCr
extern float uworker_zktrandl;   // ZKTranDl
extern float uworker_zkcmintd;   // ZKCMinTD
extern float uworker_zkcmaxtd;   // ZKCMaxTD
extern float uworker_zkcmintc;   // ZKCMinTC
extern float uworker_zkcmaxtc;   // ZKCMaxTC
extern float uworker_zkcmincs;   // ZKCMinCS
extern float uworker_zkfminhl;   // ZKFMinHL
extern float uworker_zkfmaxhl;   // ZKFMaxHL
extern uint8_t uworker_zkcminlc; // ZKCMinLC
extern uint8_t uworker_zkcmaxlc; // ZKCMaxLC
// Marine specialists, as the keepers.
extern float uworker_msskilca; // MSSkilCA
extern float uworker_msskilcb; // MSSkilCB
extern float uworker_msskilcc; // MSSkilCC
extern float uworker_msskilcd; // MSSkilCD
extern float uworker_mstransd; // MSTranSD
extern float uworker_mstranac; // MSTranAC
extern float uworker_mstranfd; // MSTranFd
extern float uworker_mstrancr; // MSTranCr
extern float uworker_mstrandl; // MSTranDl
extern float uworker_mscmintd; // MSCMinTD
extern float uworker_mscmaxtd; // MSCMaxTD
extern float uworker_mscmintc; // MSCMinTC
extern float uworker_mscmaxtc; // MSCMaxTC
extern float uworker_mscmincs; // MSCMinCS
extern float uworker_msfminhl; // MSFMinHL
extern float uworker_msfmaxhl; // MSFMaxHL
// Tour guides: training gain and decay.
extern float uworker_tgtrancm; // TGTranCm
extern float uworker_tgtrandl; // TGTranDl
// Maintenance workers: training gain and decay, the items they look after and the wear they repair at.
extern float uworker_mttrantn;   // MTTranTn
extern float uworker_mttrandl;   // MTTranDl
extern uint8_t uworker_mtrminlc; // MTRMinLC
extern uint8_t uworker_mtrmaxlc; // MTRMaxLC
extern float uworker_mttminbl;   // MTTMinBL
// Groundskeepers: training gain and decay and the paths and water they look after.
extern float uworker_gktrancl;   // GKTranCl
extern float uworker_gktrandl;   // GKTranDl
extern uint8_t uworker_gkpminlc; // GKPMinLC
extern uint8_t uworker_gkpmaxlc; // GKPMaxLC
extern uint8_t uworker_gkwminlc; // GKWMinLC
extern uint8_t uworker_gkwmaxlc; // GKWMaxLC
// Every worker: the salary range, and the skill used up by each kind of work.
extern float uworker_wmaxsalc; // WMaxSalC
extern float uworker_wminsalc; // WMinSalC
extern float uworker_wsupazsd; // WSUPAZSD
extern float uworker_wsupazac; // WSUPAZAC
extern float uworker_wsupazfd; // WSUPAZFd
extern float uworker_wsupazcu; // WSUPAZCu
extern float uworker_wsupatcm; // WSUPATCm
extern float uworker_wsupamtc; // WSUPAMTc
extern float uworker_wsupagcl; // WSUPAGCl
