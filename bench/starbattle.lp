% The star battle rule for bench/peers, for gringo and clasp: cell(R, C, S) says that the cell of
% row R and column C lies in section S, stars(K) gives the stars of every row, column and section.
row(R) :- cell(R, _, _).
col(C) :- cell(_, C, _).
section(S) :- cell(_, _, S).

K { star(R, C) : cell(R, C, _) } K :- row(R), stars(K).
K { star(R, C) : cell(R, C, _) } K :- col(C), stars(K).
K { star(R, C) : cell(R, C, S) } K :- section(S), stars(K).

% No two stars touch, not even at a corner.
:- star(R, C), star(R + 1, C).
:- star(R, C), star(R, C + 1).
:- star(R, C), star(R + 1, C + 1).
:- star(R, C), star(R + 1, C - 1).

#show star/2.
