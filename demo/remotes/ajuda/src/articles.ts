/** One answer of the help centre. */
export interface HelpArticle {
  id: string;
  title: string;
  steps: string[];
}

export const HELP_ARTICLES: readonly HelpArticle[] = [
  {
    id: 'sem-rede',
    title: 'O caixa ficou sem internet',
    steps: [
      'Continue vendendo: produtos, clientes e módulos já usados ficam guardados no terminal.',
      'O indicador no rodapé mostra "Sem conexão" enquanto a rede não volta.',
      'Quando a rede voltar, o terminal se comunica com a central sozinho.',
    ],
  },
  {
    id: 'troca-operador',
    title: 'Trocar de operador no meio do turno',
    steps: ['Abra o menu da conta, no alto à direita, e escolha "Sair".', 'O próximo operador entra com o próprio usuário e senha.'],
  },
  {
    id: 'diagnostico',
    title: 'O suporte pediu o diagnóstico',
    steps: ['Abra o menu da conta e escolha "Diagnóstico" (ou tecle Ctrl+Shift+D).', 'Toque em "Copiar relatório" e cole o texto na conversa com o suporte.'],
  },
];
