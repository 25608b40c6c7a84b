// The one process-wide record of solver state.
//
// Every solver routine reads and writes `zs` directly. Vectors are indexed
// from 1 with an element 0 allocated (it carries no data unless noted);
// matrices are arrays of row pointers with row and column 0 allocated.
// Logicals are int flags. Nothing here allocates: `alloc_work` takes every
// array from the heap once per solve and `free_work` releases them.
#ifndef ZEFMIN_STATE_H
#define ZEFMIN_STATE_H

#include <cstdio>

namespace zefmin {

// Columns of one history row (`itinfo[k][c]`); element 0 carries no data.
enum IterCol {
  IT_STEP_NR = 1, IT_FX, IT_SCF, IT_PSI, IT_UPSI, IT_DEL, IT_B2N0, IT_B2N,
  IT_NR, IT_SING, IT_UMIN, IT_NOT_USED, IT_COND_R, IT_COND_H, IT_SCF0,
  IT_XNORM, IT_DNORM, IT_PHASE, IT_CK, IT_WMAX, IT_SIG, IT_CFINCR, IT_DIRDER,
  IT_DSCAL, IT_COSPHI, IT_VIOLIS, IT_HESSTYPE, IT_MODBFGS, IT_MODNR,
  IT_QPTERM, IT_TAUQP, IT_INFEAS
};
const int IT_COLS = 32;

struct SolverState {
  // ---- dimensions
  int n, nlin, nonlin, nres, nqpmax, nres2, iterma, nstep;

  // ---- control parameters and switches
  // analyt: every derivative comes from the user; analyt_f: the objective
  // gradient does, analyt_c: the constraint gradients do (the others are
  // differenced). set_derivative_flags keeps the three consistent.
  int analyt, analyt_f, analyt_c, difftype;
  double epsdif, epsfcn, taubnd, tau0, tau, del0, delmin, epsx;
  int nreset;
  int te0, te1, te2, te3, silent, intakt, nofiles, hessian, cold;
  // report files are appended to rather than written anew (the second run
  // of a solve that the R layer repeats)
  int append_files;
  double big;

  // ---- method constants (set by set_defaults)
  double eps, tol, sigsm, sigla, sd, sw, rho, rho1, c1d, scfm, taufac,
      tauqp_max, wfac, delta, cosmin, linfac, decmax, idscale, dirfac, delcap;

  // ---- run status
  int step_nr;
  float optite;
  float optite0;  // the code before the final checks of honest_end
  float runtime;
  double fx, scf, scf0, b2n, b2n0;
  int clow, nfeval, ngeval, lastchg, lastinc, lastdec;

  // ---- report files
  FILE* mesfile;
  FILE* protfile;
  char name[41];

  // ---- main loop
  int phase;
  double psi, upsi, fx0, psi0, upsi0, fxst, psist, upsist, gfn, tolx;
  int retry, qpretry, nr_start;
  double del_prev;
  int nflat, nsmall, nmod, nxslow, nktslow, etaset;
  double xnorm, x0norm, dnorm, d0norm, dscal, cosphi, sigbnd, dirder;
  double sig, sig0, del, del2;
  int singular, same_act, rank, ferr;
  // the objective is finite at x: 1 yes, 0 no, -1 not known (the
  // infeasibility phase does not evaluate it)
  int fdef;
  double umin, infsum, compl_, eta, infeas;
  int cfincr;
  int qpterm;
  double tauqp;

  // ---- step-size selection
  double lsterm;
  // a failed evaluation cut the step short in the last step-size selection:
  // 1 of the objective, 2 of the constraints, 0 none
  int lscut;
  // the end -9 / -10 is that of steps cut short by failed evaluations at
  // their trial points (lscut), not of a failure at the current point
  int cutend;
  // the equalities contradict each other: 1 found by the start-up pass
  // (fixed variables and linear equalities), 2 at the returned point (their
  // linearizations there); eqbad is the number of one that contradicts the
  // others
  int eqincons, eqbad;
  // an accepted step moved x after the gradients were last evaluated (the
  // main loop evaluates them right after the step unless it ends first)
  int gstale;
  double fx1, psi1, upsi1, phi1, phi;
  double fx1_sav, psi1_sav, upsi1_sav, phi1_sav, sig_sav;

  // ---- numerical differentiation
  double hdif;
  // the last gradient (evgradf) / constraint gradients (evgradc) are not
  // usable: an entry that is not finite, or a failed evaluation at a point
  // of the differences; cgerr holds the first such constraint's number
  int fgerr, cgerr;
  // set by the main loop just before evgradf(x) when fx is the objective at
  // x: the differences take it as their base value; evgradf clears it
  int fx_known;
  int gtrial_known;  // gtrial holds the gradient at the accepted point
  int wstale;        // the objective was scaled down since weights were set
  int restart_step;  // the step of the last restart of the factor (0: none)
  int restart_run;   // restarts in a row, each within two steps of the last

  // ---- dual QP
  int nqvar, iq, meq, mi, qp_noinc_max;
  double rmax, rmin;
  // objective of the QP at xq, tracked over the steps, and its largest value
  // so far; qp_noinc counts the full steps since it last increased
  double fq, fqmax;
  int qp_noinc;
  int qp_wset_len, qp_add_index;
  double qp_new_rii, qp_pfviol;

  // ---- work arrays, in allocation order
  double** itinfo;   // (iterma) x (32) history table
  double* x;         // n
  double* x0;        // n
  double* x1;        // n
  double* x1_sav;    // n
  double* d;         // n
  double* d0;        // n
  double* dd;        // n
  double* difx;      // n
  double* res1_sav;  // 2*nres + 1
  double* gradf;     // n
  double* gtr;       // n
  double* gtrial;    // n: objective gradient at an accepted trial point on a new bound
  double* gphi0;     // n
  double* gphi1;     // n
  double** cgrad;    // (n) x (nlin + nonlin); row 0: sign of the active side
  double* normgrad;  // nlin + nonlin
  int* perm;         // n
  int* perm1;        // n
  int* colno;        // 2*nres
  double** qr;       // (nres) x (n): row j holds column j of the decomposition
  double* betaq;     // nres
  double* diag;      // nres
  double* cscal;     // nres
  double* colle;     // nres
  double** hess;     // (n) x (n), only when hessian is set
  double** a;        // (n) x (n) upper-triangular factor, A = a'a
  double* adiag;     // n
  int* violis;       // 2*nstep*nres
  int* genlist;      // nres
  int* act;          // 2*nres
  int* act0;         // 2*nres
  int* actlist;      // nres
  int* nonlist;      // nlin + nonlin
  double* u;         // 2*nres
  double* u0;        // 2*nres
  double* w;         // 2*nres
  double* w1;        // 2*nres
  double* res;       // 2*nres
  double* res0;      // 2*nres
  double* res1;      // 2*nres
  double* resst;     // 2*nres
  double* wb;        // nres: main-loop work vector (right-hand sides)
  double* slack;     // 2*nres
  double* xlow;      // n
  double* xup;       // n
  double* low;       // nres
  double* up;        // nres
  double* xstart;    // n
  double* xuser;     // n
  double* xsc;       // n
  int* gradok;       // nlin + nonlin (element 0: the objective)
  int* xlow_on;      // n
  int* xup_on;       // n
  int* nceval;       // nlin + nonlin
  int* ncgeval;      // nlin + nonlin
  int* cerr;         // nlin + nonlin
  double* np;        // nqpmax
  double** xj;       // (nqpmax) x (nqpmax)
  double* ddual;     // nqpmax
  double** r;        // (nqpmax) x (nqpmax)
  double* uq;        // nres2
  double* ud;        // nres2
  int* qp_wset;      // nres2
  double* dg;        // n
  double* adx;       // n
  double* rdx;       // n
  double* gdx;       // nres
  double* zupd;      // n
  double* yupd;      // n
  double* wv;        // n: main-loop work vector (v of the multiplier estimate)
  double* xsc0;      // n: copy of xsc; after the driver's check a work vector
  double* wy;        // n: main-loop work vector (y of the multiplier estimate)
  double* wz;        // n: main-loop work vector
  double* conval;    // nlin + nonlin
  int* dropnext;     // nres
  int* act_save;     // 2*nres
  double* conval1;   // nlin + nonlin
  double* redfac;    // max(nstep, 2)
  double* qrcol;     // n
  double* qrtmp;     // n
  double* eqcol;     // n
  double* eqy;       // n
  double* eqscal;    // nres
  int* eqperm;       // nres
  double* eqrhs;     // nres: right-hand sides of the equalities' system
  double* wsolve;    // n: work vector of the triangular solves
  double* subdiag;   // n
  double* updw2;     // n
  double* updw1;     // n
  double* gq;        // nqpmax
  double* bq;        // nres2
  double* npi;       // nres2
  double* npe;       // nqpmax
  double* xq;        // nqpmax
  double* sq;        // nres2
  double* zq;        // nqpmax
  double* rq;        // nres2
  double* xq0;       // nqpmax
  double* uq0;       // nres2
  int* aiq;          // nres2
  int* qpfree;       // nres2
  int* qpallow;      // nres2
  int* aiq0;         // nres2
  int* eqcon;        // nres (more equality-type sides than variables may be active)
  int* qpcon;        // nres2
  double* x0q;       // nqpmax
  double* gradnz;    // nres
  int* droplist;     // nres2
  int* dnerr;        // nlin + nonlin: error flags of the difference evaluations
  int* gflat;        // n: component i of the last differenced objective
                     // gradient met only values within a few units of
                     // rounding of f at the point (it cannot be resolved)
  double* dnc[6];    // nlin + nonlin each: the work rows of the difference
                     // engine for the constraints (rows 0 ... 4 are used)
  // copies of the dual QP's factors taken at the start of a selection cycle,
  // so that a degenerate addition restores list, multipliers, J and R together
  double** xj_sav;   // (nqpmax) x (nqpmax)
  double** r_sav;    // (nqpmax) x (nqpmax)
  int iq_sav;
  double rmax_sav, rmin_sav, fq_sav;
  // gradients at the difference points of the Hessian estimate
  double* hgrad[6];  // n each
};

extern SolverState zs;

// The end code of the run: optite, which the solver keeps as a float (its
// values are whole numbers), as the int that the termination texts and the
// tests of the code compare.
inline int end_code() { return static_cast<int>(zs.optite); }

}  // namespace zefmin

#endif
